import { act, cleanup, render, renderHook, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { AppProviders, useApp } from "./appContext";
import { getCurrentLocale, setCurrentLocale } from "../text/i18n";
import { defaultSettings, getCachedSettings, loadInitialSettings } from "./settings";
import { applyInitialTheme, applyThemeToDocument, resolveTheme } from "./theme";
import { installFakeShell } from "../testing/fakeShell";

// The operating system's colour-scheme preference, switchable by the test.
function fakeColourScheme(dark: boolean) {
  const listeners = new Set<(e: { matches: boolean }) => void>();
  const query = {
    get matches() {
      return dark;
    },
    addEventListener: (_: string, l: (e: { matches: boolean }) => void) => listeners.add(l),
    removeEventListener: (_: string, l: (e: { matches: boolean }) => void) => listeners.delete(l),
  };
  window.matchMedia = (() => query) as unknown as typeof window.matchMedia;
  return {
    set(next: boolean) {
      dark = next;
      for (const l of [...listeners]) l({ matches: next });
    },
    listenerCount: () => listeners.size,
  };
}

const root = document.documentElement;

beforeEach(() => {
  root.className = "";
  setCurrentLocale("es");
});
afterEach(() => {
  cleanup();
  delete window.__TESSEL__;
});

describe("theme", () => {
  it.each([
    ["dark", false, "dark"],
    ["light", true, "light"],
    ["system", true, "dark"],
    ["system", false, "light"],
  ] as const)("%s with a dark preference %s resolves to %s", (mode, prefersDark, expected) => {
    expect(resolveTheme(mode, prefersDark)).toBe(expected);
  });

  it("applies theme and language to the root element and the current locale", () => {
    expect(applyThemeToDocument({ themeMode: "light", locale: "en" }, true)).toBe("light");
    expect(root.classList.contains("dark")).toBe(false);
    expect(root.getAttribute("lang")).toBe("en");
    expect(root.dataset.theme).toBe("light");
    expect(root.style.colorScheme).toBe("light");
    expect(getCurrentLocale()).toBe("en");
    fakeColourScheme(true);
    applyInitialTheme({ themeMode: "system", locale: "es" });
    expect(root.classList.contains("dark")).toBe(true);
    expect(getCurrentLocale()).toBe("es");
  });
});

describe("AppProviders", () => {
  it("throws outside the provider", () => {
    setCurrentLocale("en");
    expect(() => renderHook(() => useApp())).toThrow("AppProviders missing for locale en");
  });

  it("switches language and formatters after a save", async () => {
    fakeColourScheme(true);
    const shell = installFakeShell({ company_name: "Taller", themeMode: "dark" });
    const initialSettings = await loadInitialSettings();
    function Probe() {
      const app = useApp();
      return (
        <p data-testid="probe">
          {[app.t("nav.settings"), app.localeTag, app.formatCurrency(1234.5), app.formatDate("2026-01-05"), app.dateLocale.code].join("|")}
        </p>
      );
    }
    const { result } = renderHook(() => useApp(), { wrapper: ({ children }) => <AppProviders initialSettings={initialSettings}>{children}<Probe /></AppProviders> });
    expect(screen.getByTestId("probe").textContent).toBe("Ajustes|es-ES|1234,50\u00a0€|05/01/2026|es");
    await act(async () => {
      await result.current.setLocale("en");
    });
    expect(screen.getByTestId("probe").textContent).toBe("Settings|en-GB|€1,234.50|05/01/2026|en-GB");
    expect(root.getAttribute("lang")).toBe("en");
    expect(result.current.settings).toEqual({ ...defaultSettings, company_name: "Taller", locale: "en" });
    expect(shell.settingsFile.settings).toEqual(result.current.settings);
  });

  it("follows the system scheme in system mode without saving", () => {
    const scheme = fakeColourScheme(false);
    const { result, unmount } = renderHook(() => useApp(), {
      wrapper: ({ children }) => <AppProviders initialSettings={{ ...defaultSettings, themeMode: "system" }}>{children}</AppProviders>,
    });
    expect(result.current.resolvedTheme).toBe("light");
    expect(root.classList.contains("dark")).toBe(false);
    act(() => scheme.set(true));
    expect(result.current.resolvedTheme).toBe("dark");
    expect(root.classList.contains("dark")).toBe(true);
    unmount();
    expect(scheme.listenerCount()).toBe(0);
  });

  it("starts from the cached settings without initial settings", () => {
    fakeColourScheme(true);
    render(<AppProviders><span /></AppProviders>);
    // The earlier test saved English into the one settings cache of the page.
    expect(getCachedSettings().locale).toBe("en");
    expect(root.getAttribute("lang")).toBe("en");
    expect(root.classList.contains("dark")).toBe(true);
  });
});
