import { Building2, ImagePlus, Trash2 } from "lucide-react";
import {
  getCompanyDisplayName,
  resolveLogoSource,
  savePartialSettings,
  type HolidayCountry,
} from "../../data/settings/settings";
import { toast } from "../toast/useToasts";
import { Button } from "../widgets/button";
import { Input } from "../widgets/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../widgets/select";
import { CompanyPreview } from "./CompanyPreview";
import { pickLogoDataUrl } from "./logoPick";
import { SectionPanel } from "./SectionPanel";
import { useCompanyForm } from "./useCompanyForm";

export const holidayCountryOptions: readonly { value: HolidayCountry; label: string }[] = [
  { value: "ES", label: "España (ES)" },
  { value: "none", label: "Sin festivos" },
];


export function CompanySection() {
  const { form, setForm, loaded, saving, setSaving, picking, setPicking, setField } = useCompanyForm();

  const pickLogo = async () => {
    setPicking(true);
    try {
      const dataUrl = await pickLogoDataUrl("No se pudo leer la imagen seleccionada.");
      if (dataUrl === null) return;
      setForm((current) => ({ ...current, company_logo: dataUrl }));
      toast({ title: "Logo cargado", description: "Guarda los cambios para aplicarlo en los PDFs." });
    } catch (error) {
      console.error(error);
      toast({ title: "Error", description: "No se pudo cargar la imagen seleccionada.", variant: "destructive" });
    } finally {
      setPicking(false);
    }
  };

  const removeLogo = () => {
    setForm((current) => ({ ...current, company_logo: "" }));
    toast({ title: "Logo eliminado", description: "Guarda los cambios para aplicar la eliminación." });
  };

  const save = async () => {
    setSaving(true);
    try {
      const stored = await savePartialSettings(form);
      setForm(stored);
      toast({ title: "Empresa guardada", description: `Los PDFs usarán "${getCompanyDisplayName(stored)}".` });
    } catch (error) {
      console.error(error);
      toast({ title: "Error", description: "No se pudieron guardar los datos de empresa.", variant: "destructive" });
    } finally {
      setSaving(false);
    }
  };

  const fieldsDisabled = !loaded || saving;
  const logoDisabled = fieldsDisabled || picking;
  const hasLogo = resolveLogoSource(form) !== null;

  return (
    <SectionPanel icon={Building2} title="Mi empresa" subtitle="Cabecera y pie de los PDFs exportados">
      <div className="grid gap-4 md:grid-cols-2">
        <div className="flex flex-col gap-2 md:col-span-2">
          <label htmlFor="company_name" className="text-sm font-medium">Nombre de la empresa</label>
          <Input id="company_name" placeholder="Mi empresa" value={form.company_name} onChange={setField("company_name")} disabled={fieldsDisabled} />
          <p className="text-sm text-muted-foreground">Si lo dejas vacío, los PDFs mostrarán "Mi empresa".</p>
        </div>
        <div className="flex flex-col gap-2 md:col-span-2">
          <span className="text-sm font-medium">Logo</span>
          <div className="flex flex-wrap gap-2">
            <Button variant="outline" onClick={pickLogo} disabled={logoDisabled} data-testid="company-logo-pick">
              <ImagePlus />
              {hasLogo ? "Cambiar logo" : "Seleccionar logo..."}
            </Button>
            {hasLogo && (
              <Button variant="outline" onClick={removeLogo} disabled={logoDisabled}>
                <Trash2 />
                Eliminar logo
              </Button>
            )}
          </div>
          <p className="text-sm text-muted-foreground">Usa una imagen PNG o JPG para la cabecera de tus documentos.</p>
        </div>
        <div className="flex flex-col gap-2">
          <label htmlFor="company_cif" className="text-sm font-medium">CIF / NIF</label>
          <Input id="company_cif" placeholder="B12345678" value={form.company_cif} onChange={setField("company_cif")} disabled={fieldsDisabled} />
        </div>
        <div className="flex flex-col gap-2">
          <label htmlFor="company_phone" className="text-sm font-medium">Teléfono</label>
          <Input id="company_phone" placeholder="+34 600 000 000" value={form.company_phone} onChange={setField("company_phone")} disabled={fieldsDisabled} />
        </div>
        <div className="flex flex-col gap-2 md:col-span-2">
          <label htmlFor="company_address" className="text-sm font-medium">Dirección</label>
          <Input id="company_address" placeholder="Calle, número, ciudad" value={form.company_address} onChange={setField("company_address")} disabled={fieldsDisabled} />
        </div>
        <div className="flex flex-col gap-2">
          <label htmlFor="company_holidays" className="text-sm font-medium">País</label>
          <Select
            value={form.holidayCountry}
            onValueChange={(value) => setForm((current) => ({ ...current, holidayCountry: value as HolidayCountry }))}
            disabled={fieldsDisabled}
          >
            <SelectTrigger id="company_holidays">
              <SelectValue placeholder="Seleccionar país" />
            </SelectTrigger>
            <SelectContent>
              {holidayCountryOptions.map((option) => (
                <SelectItem key={option.value} value={option.value}>
                  {option.label}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
          <p className="text-sm text-muted-foreground">Se usa para marcar festivos nacionales en el calendario de entregas PDF.</p>
        </div>
      </div>
      <CompanyPreview form={form} />
      <div className="flex flex-col gap-3 sm:flex-row sm:items-center sm:justify-between">
        <p className="text-xs text-muted-foreground">Estos datos se usan en la cabecera y en el pie de todos los PDFs.</p>
        <Button onClick={save} disabled={fieldsDisabled}>
          {saving ? "Guardando..." : "Guardar empresa"}
        </Button>
      </div>
    </SectionPanel>
  );
}
