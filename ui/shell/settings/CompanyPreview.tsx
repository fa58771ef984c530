import { getCompanyDisplayName, resolveLogoSource, type AppSettings } from "../../data/settings/settings";

export function companyInitial(form: AppSettings): string {
  return getCompanyDisplayName(form).charAt(0).toUpperCase();
}

// How the company will head the printed documents, drawn from the unsaved form.
export function CompanyPreview({ form }: { form: AppSettings }) {
  const name = getCompanyDisplayName(form);
  const logo = resolveLogoSource(form);
  return (
    <div className="rounded-sm border border-border/60 bg-muted/20 p-4" data-testid="company-preview">
      <p className="text-xs uppercase tracking-widest text-muted-foreground">Vista previa</p>
      <div className="mt-3 flex flex-col gap-4 sm:flex-row sm:items-center">
        {logo ? (
          <div className="flex h-16 w-32 shrink-0 items-center justify-center rounded-sm border border-border/60 bg-background/60 p-2">
            <img src={logo} alt={name} className="max-h-full max-w-full object-contain" />
          </div>
        ) : (
          <div className="flex size-16 shrink-0 items-center justify-center rounded-sm border border-dashed bg-background/40 text-lg font-semibold">
            {companyInitial(form)}
          </div>
        )}
        <div className="min-w-0">
          <p className="font-semibold" data-testid="preview-name">{name}</p>
          {form.company_cif !== "" && <p className="text-sm text-muted-foreground">CIF/NIF: {form.company_cif}</p>}
          {form.company_phone !== "" && <p className="text-sm text-muted-foreground">{form.company_phone}</p>}
          {form.company_address !== "" && <p className="text-sm text-muted-foreground">{form.company_address}</p>}
        </div>
      </div>
    </div>
  );
}
