import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from "react";
import type { Locale as DateFnsLocale } from "date-fns";
import { formatCurrency, formatDate, formatDateTime, formatNumber } from "../text/format";
import { getCurrentLocale, getDateLocale, getLocaleTag, t, type Locale, type TranslateParams } from "../text/i18n";
import {
  getCachedSettings,
  savePartialSettings,
  subscribeSettings,
  type AppSettings,
  type ThemeMode,
} from "./settings";
import { applyThemeToDocument, darkSchemeQuery, resolveTheme, systemPrefersDark, type ResolvedTheme } from "./theme";

export interface AppContextValue {
  settings: AppSettings;
  locale: Locale;
  localeTag: string;
  themeMode: ThemeMode;
  resolvedTheme: ResolvedTheme;
  t: (key: string, params?: TranslateParams) => string;
  setThemeMode: (mode: ThemeMode) => Promise<AppSettings>;
  setLocale: (locale: Locale) => Promise<AppSettings>;
  savePartialSettings: (partial: Partial<AppSettings>) => Promise<AppSettings>;
  formatDate: (value: Date | string | null | undefined, options?: Intl.DateTimeFormatOptions) => string;
  formatDateTime: (value: Date | string | null | undefined) => string;
  formatCurrency: (value: number) => string;
  formatNumber: (value: number) => string;
  dateLocale: DateFnsLocale;
}

const AppContext = createContext<AppContextValue | null>(null);

export function AppProviders({ initialSettings, children }: { initialSettings?: AppSettings; children?: ReactNode }) {
  const [settings, setSettings] = useState<AppSettings>(() => initialSettings ?? getCachedSettings());
  const [prefersDark, setPrefersDark] = useState<boolean>(systemPrefersDark);
  const [resolvedTheme, setResolvedTheme] = useState<ResolvedTheme>(() =>
    resolveTheme(settings.themeMode, prefersDark),
  );

  useEffect(() => subscribeSettings(setSettings), []);

  useEffect(() => {
    if (typeof window === "undefined" || typeof window.matchMedia !== "function") return;
    const query = window.matchMedia(darkSchemeQuery);
    const onChange = (event: MediaQueryListEvent) => setPrefersDark(event.matches);
    query.addEventListener("change", onChange);
    return () => query.removeEventListener("change", onChange);
  }, []);

  useEffect(() => {
    setResolvedTheme(applyThemeToDocument(settings, prefersDark));
  }, [settings, prefersDark]);

  const value = useMemo<AppContextValue>(() => {
    const locale = settings.locale;
    return {
      settings,
      locale,
      localeTag: getLocaleTag(locale),
      themeMode: settings.themeMode,
      resolvedTheme,
      t: (key, params) => t(key, params, locale),
      setThemeMode: (themeMode) => savePartialSettings({ themeMode }),
      setLocale: (next) => savePartialSettings({ locale: next }),
      savePartialSettings,
      formatDate: (date, options) => formatDate(date, locale, options),
      formatDateTime: (date) => formatDateTime(date, locale),
      formatCurrency: (amount) => formatCurrency(amount, locale),
      formatNumber: (amount) => formatNumber(amount, locale),
      dateLocale: getDateLocale(locale),
    };
  }, [settings, resolvedTheme]);

  return <AppContext.Provider value={value}>{children}</AppContext.Provider>;
}

export function useApp(): AppContextValue {
  const value = useContext(AppContext);
  if (!value) throw new Error(`AppProviders missing for locale ${getCurrentLocale()}`);
  return value;
}
