import { ArrowRight, ImagePlus, LoaderCircle, Trash2 } from "lucide-react";
import { useApp } from "../../data/settings/appContext";
import {
  getCompanyDisplayName,
  markOnboardingCompleted,
  resolveLogoSource,
  savePartialSettings,
} from "../../data/settings/settings";
import { pickLogoDataUrl } from "../settings/logoPick";
import { toast } from "../toast/useToasts";
import { Button } from "../widgets/button";
import { Input } from "../widgets/input";
import { useCompanyForm } from "../settings/useCompanyForm";


const fieldClass = "border-white/10 bg-white/5 text-white placeholder:text-white/30";

export function OnboardingCompanyStep({ onComplete }: { onComplete: () => void }) {
  const { t } = useApp();
  const { form, setForm, loaded, saving, setSaving, picking, setPicking, setField } = useCompanyForm();

  // Here a logo failure is only logged: the step stays quiet and keeps the previous logo.
  const pickLogo = async () => {
    setPicking(true);
    try {
      const dataUrl = await pickLogoDataUrl("No se pudo leer la imagen.");
      if (dataUrl !== null) setForm((current) => ({ ...current, company_logo: dataUrl }));
    } catch (error) {
      console.error(error);
    } finally {
      setPicking(false);
    }
  };

  const complete = async () => {
    setSaving(true);
    try {
      await savePartialSettings(form);
      await markOnboardingCompleted();
      toast({ title: t("onboarding.company.saved"), description: t("onboarding.company.savedDesc") });
      onComplete();
    } catch (error) {
      console.error(error);
      toast({ title: "Error", description: error instanceof Error ? error.message : "Error", variant: "destructive" });
    } finally {
      setSaving(false);
    }
  };

  // Skipping stores only the flag, nothing typed in the form.
  const skip = async () => {
    setSaving(true);
    try {
      await markOnboardingCompleted();
      onComplete();
    } catch (error) {
      console.error(error);
    } finally {
      setSaving(false);
    }
  };

  const fieldsDisabled = !loaded || saving;
  const logo = resolveLogoSource(form);
  const name = getCompanyDisplayName(form);

  return (
    <div className="mx-auto flex max-w-lg flex-col gap-8">
      <div className="text-center">
        <h1 className="text-3xl font-semibold sm:text-4xl">{t("onboarding.company.title")}</h1>
        <p className="mt-3 text-white/60">{t("onboarding.company.subtitle")}</p>
      </div>
      <div className="flex flex-col gap-4 rounded-2xl border border-white/10 bg-white/5 p-6">
        <div className="flex flex-col gap-2">
          <label htmlFor="ob-company-name" className="text-sm font-medium">Nombre de la empresa</label>
          <Input id="ob-company-name" className={fieldClass} placeholder="Mi empresa" value={form.company_name} onChange={setField("company_name")} disabled={fieldsDisabled} />
        </div>
        <div className="grid gap-4 sm:grid-cols-2">
          <div className="flex flex-col gap-2">
            <label htmlFor="ob-company-cif" className="text-sm font-medium">CIF / NIF</label>
            <Input id="ob-company-cif" className={fieldClass} placeholder="B12345678" value={form.company_cif} onChange={setField("company_cif")} disabled={fieldsDisabled} />
          </div>
          <div className="flex flex-col gap-2">
            <label htmlFor="ob-company-phone" className="text-sm font-medium">Teléfono</label>
            <Input id="ob-company-phone" className={fieldClass} placeholder="+34 600 000 000" value={form.company_phone} onChange={setField("company_phone")} disabled={fieldsDisabled} />
          </div>
        </div>
        <div className="flex flex-col gap-2">
          <label htmlFor="ob-company-address" className="text-sm font-medium">Dirección</label>
          <Input id="ob-company-address" className={fieldClass} placeholder="Calle, número, ciudad" value={form.company_address} onChange={setField("company_address")} disabled={fieldsDisabled} />
        </div>
        <div className="flex flex-col gap-2">
          <span className="text-sm font-medium">Logo</span>
          <div className="flex flex-wrap gap-2">
            <Button variant="outline" className={fieldClass} onClick={pickLogo} disabled={fieldsDisabled || picking}>
              <ImagePlus />
              {logo ? "Cambiar logo" : "Seleccionar logo..."}
            </Button>
            {logo && (
              <Button variant="outline" className={fieldClass} onClick={() => setForm((current) => ({ ...current, company_logo: "" }))} disabled={fieldsDisabled}>
                <Trash2 />
                Eliminar
              </Button>
            )}
          </div>
        </div>
        <div className="rounded-xl border border-white/10 p-4" data-testid="onboarding-preview">
          <p className="text-xs uppercase text-white/40">Vista previa</p>
          <div className="mt-3 flex items-center gap-4">
            {logo ? (
              <div className="flex h-12 w-24 items-center justify-center">
                <img src={logo} alt={name} className="max-h-full max-w-full object-contain" />
              </div>
            ) : (
              <div className="flex size-12 items-center justify-center rounded-lg border border-dashed border-white/30 font-semibold">
                {name.charAt(0).toUpperCase()}
              </div>
            )}
            <div className="min-w-0">
              <p className="font-bold">{name}</p>
              {form.company_cif !== "" && <p className="text-sm text-white/60">CIF/NIF: {form.company_cif}</p>}
            </div>
          </div>
        </div>
      </div>
      <div className="flex items-center justify-between">
        <button type="button" className="text-sm text-white/40 underline disabled:opacity-50" onClick={skip} disabled={saving}>
          {t("onboarding.company.skip")}
        </button>
        <Button className="bg-white text-black hover:bg-white/90" onClick={complete} disabled={saving} data-testid="onboarding-complete">
          {t("onboarding.company.complete")}
          {saving ? <LoaderCircle className="animate-spin" /> : <ArrowRight />}
        </Button>
      </div>
    </div>
  );
}
