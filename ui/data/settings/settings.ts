import type { Locale } from "../text/dictionary";
import { openShellSettingsFile, type KeyValueStore } from "./settingsFile";
import { assetUrl, isDesktopShell } from "../bridge/transport";

export type ThemeMode = "dark" | "light" | "system";
export type HolidayCountry = "ES" | "none";

// Key order is the order the stored object is written in.
export interface AppSettings {
  company_name: string;
  company_logo: string;
  company_cif: string;
  company_address: string;
  company_phone: string;
  holidayCountry: HolidayCountry;
  themeMode: ThemeMode;
  locale: Locale;
  backup_folder: string;
  last_auto_backup_at: string;
  onboarding_completed: boolean;
}

export const defaultSettings: Readonly<AppSettings> = Object.freeze({
  company_name: "",
  company_logo: "",
  company_cif: "",
  company_address: "",
  company_phone: "",
  holidayCountry: "ES",
  themeMode: "dark",
  locale: "es",
  backup_folder: "",
  last_auto_backup_at: "",
  onboarding_completed: false,
});

export function sanitizeText(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

export function normalizeThemeMode(value: unknown): ThemeMode {
  return value === "light" || value === "system" ? value : "dark";
}

export function normalizeLocale(value: unknown): Locale {
  return value === "en" ? "en" : "es";
}

export function normalizeHolidayCountry(value: unknown): HolidayCountry {
  return value === "none" ? "none" : "ES";
}

export function sanitizeSettings(value: unknown): AppSettings {
  const source: Record<string, unknown> =
    value !== null && typeof value === "object" ? (value as Record<string, unknown>) : {};
  return {
    company_name: sanitizeText(source.company_name),
    company_logo: sanitizeText(source.company_logo),
    company_cif: sanitizeText(source.company_cif),
    company_address: sanitizeText(source.company_address),
    company_phone: sanitizeText(source.company_phone),
    holidayCountry: normalizeHolidayCountry(source.holidayCountry),
    themeMode: normalizeThemeMode(source.themeMode),
    locale: normalizeLocale(source.locale),
    backup_folder: sanitizeText(source.backup_folder),
    last_auto_backup_at: sanitizeText(source.last_auto_backup_at),
    onboarding_completed: source.onboarding_completed === true,
  };
}

export function getCompanyDisplayName(settings: Partial<AppSettings> | null | undefined, fallback = "Mi empresa"): string {
  return sanitizeText(settings?.company_name) || fallback;
}

export { isDesktopShell };

const imageDataUrl = /^data:image\/[a-z0-9.+-]+;base64,/i;
const schemeUrl = /^[a-z]+:\/\//i;
const localPath = /^(?:[a-z]:[\\/]|\\\\|\/|\.\/|\.\.\/)/i;

export function resolveLogoSource(settings: Partial<AppSettings> | null | undefined): string | null {
  const logo = sanitizeText(settings?.company_logo);
  if (!logo) return null;
  if (imageDataUrl.test(logo) || schemeUrl.test(logo) || logo.startsWith("asset:")) return logo;
  if (localPath.test(logo) && isDesktopShell()) return assetUrl(logo);
  return logo;
}

export type SettingsListener = (settings: AppSettings) => void;

export interface SettingsStore {
  loadSettings(): Promise<AppSettings>;
  loadInitialSettings(): Promise<AppSettings>;
  savePartialSettings(partial: Partial<AppSettings>): Promise<AppSettings>;
  getCachedSettings(): AppSettings;
  subscribeSettings(listener: SettingsListener): () => void;
  isOnboardingCompleted(): boolean;
  markOnboardingCompleted(): Promise<AppSettings>;
}

export function createSettingsStore(openFile: () => Promise<KeyValueStore> = openShellSettingsFile): SettingsStore {
  let file: Promise<KeyValueStore> | null = null;
  let settingsCache: AppSettings | null = null;
  let initialLoad: Promise<AppSettings> | null = null;
  const listeners = new Set<SettingsListener>();

  // Opened once; a failed open stays failed for the rest of the run.
  const openOnce = (): Promise<KeyValueStore> => (file ??= openFile());

  async function loadSettings(): Promise<AppSettings> {
    if (settingsCache) return settingsCache;
    try {
      const store = await openOnce();
      const stored = await store.get("settings");
      const loaded = stored ? sanitizeSettings(stored) : sanitizeSettings(await store.get("company"));
      settingsCache = loaded;
      return loaded;
    } catch (error) {
      console.error("No se pudo cargar la configuracion de empresa.", error);
      settingsCache = { ...defaultSettings };
      return settingsCache;
    }
  }

  function loadInitialSettings(): Promise<AppSettings> {
    return (initialLoad ??= loadSettings());
  }

  // Saves run one after another, each merging over what the previous one stored, so two quick
  // changes (theme, then language) never drop one another.
  let saving: Promise<unknown> = Promise.resolve();
  function savePartialSettings(partial: Partial<AppSettings>): Promise<AppSettings> {
    const run = saving.then(() => saveNow(partial));
    saving = run.catch(() => undefined);
    return run;
  }

  async function saveNow(partial: Partial<AppSettings>): Promise<AppSettings> {
    const store = await openOnce();
    const current = await loadSettings();
    const next = sanitizeSettings({ ...current, ...partial });
    // The core writes the time of its daily backup into the same object after this page
    // loaded it; keep the stored time so a save never winds it back.
    const stored = await store.get("settings");
    if (stored !== null && typeof stored === "object") {
      next.last_auto_backup_at = sanitizeText((stored as Record<string, unknown>).last_auto_backup_at);
    }
    await store.set("settings", next);
    await store.delete("company");
    await store.save();
    settingsCache = next;
    for (const listener of [...listeners]) {
      try {
        listener(next);
      } catch (error) {
        console.error("settings listener error", error);
      }
    }
    return next;
  }

  return {
    loadSettings,
    loadInitialSettings,
    savePartialSettings,
    getCachedSettings: () => settingsCache ?? { ...defaultSettings },
    subscribeSettings(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    isOnboardingCompleted: () => settingsCache?.onboarding_completed === true,
    markOnboardingCompleted: () => savePartialSettings({ onboarding_completed: true }),
  };
}

export const settingsStore = createSettingsStore();
export const {
  loadSettings,
  loadInitialSettings,
  savePartialSettings,
  getCachedSettings,
  subscribeSettings,
  isOnboardingCompleted,
  markOnboardingCompleted,
} = settingsStore;
