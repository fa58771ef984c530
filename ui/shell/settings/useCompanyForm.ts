import { useEffect, useState } from "react";
import { defaultSettings, loadSettings, type AppSettings } from "../../data/settings/settings";

export type CompanyTextKey = "company_name" | "company_cif" | "company_phone" | "company_address";

// The company form shared by the settings section and the first-run step: it starts from the
// defaults, fills in the stored settings once they are read, and keeps the busy flags.
export function useCompanyForm() {
  const [form, setForm] = useState<AppSettings>(() => ({ ...defaultSettings }));
  const [loaded, setLoaded] = useState(false);
  const [saving, setSaving] = useState(false);
  const [picking, setPicking] = useState(false);

  useEffect(() => {
    let live = true;
    loadSettings()
      .then((settings) => {
        if (live) setForm(settings);
      })
      .catch((error) => console.error(error))
      .finally(() => {
        if (live) setLoaded(true);
      });
    return () => {
      live = false;
    };
  }, []);

  const setField = (key: CompanyTextKey) => (event: React.ChangeEvent<HTMLInputElement>) => {
    const value = event.target.value;
    setForm((current) => ({ ...current, [key]: value }));
  };

  return { form, setForm, loaded, saving, setSaving, picking, setPicking, setField };
}
