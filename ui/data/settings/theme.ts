import { setCurrentLocale } from "../text/i18n";
import type { AppSettings, ThemeMode } from "./settings";

export type ResolvedTheme = "dark" | "light";

export const darkSchemeQuery = "(prefers-color-scheme: dark)";

export function resolveTheme(mode: ThemeMode, prefersDark: boolean): ResolvedTheme {
  if (mode === "system") return prefersDark ? "dark" : "light";
  return mode;
}

export function applyThemeToDocument(
  settings: Pick<AppSettings, "themeMode" | "locale">,
  prefersDark: boolean,
): ResolvedTheme {
  const resolved = resolveTheme(settings.themeMode, prefersDark);
  if (typeof document !== "undefined") {
    const root = document.documentElement;
    root.classList.toggle("dark", resolved === "dark");
    root.setAttribute("lang", settings.locale);
    root.dataset.theme = resolved;
    root.style.colorScheme = resolved;
  }
  setCurrentLocale(settings.locale);
  return resolved;
}

export function systemPrefersDark(): boolean {
  if (typeof window === "undefined" || typeof window.matchMedia !== "function") return true;
  return window.matchMedia(darkSchemeQuery).matches;
}

export function applyInitialTheme(settings: Pick<AppSettings, "themeMode" | "locale">): void {
  if (typeof window === "undefined") return;
  applyThemeToDocument(settings, systemPrefersDark());
}
