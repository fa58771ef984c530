import { afterEach, describe, expect, it, vi } from "vitest";
import {
  createSettingsStore,
  defaultSettings,
  getCompanyDisplayName,
  resolveLogoSource,
  sanitizeSettings,
  type AppSettings,
} from "./settings";
import { openShellSettingsFile, type KeyValueStore } from "./settingsFile";

// An in-memory settings.json: what was saved is what the next open would read.
function memoryFile(initial: Record<string, unknown> = {}) {
  const entries = new Map<string, unknown>(Object.entries(structuredClone(initial)));
  let saved: Record<string, unknown> = structuredClone(initial);
  const failures: Partial<Record<keyof KeyValueStore, Error>> = {};
  const store: KeyValueStore = {
    async get(key) {
      if (failures.get) throw failures.get;
      return structuredClone(entries.get(key));
    },
    async set(key, value) {
      if (failures.set) throw failures.set;
      entries.set(key, structuredClone(value));
    },
    async delete(key) {
      if (failures.delete) throw failures.delete;
      entries.delete(key);
    },
    async save() {
      if (failures.save) throw failures.save;
      saved = Object.fromEntries(structuredClone([...entries]));
    },
  };
  return { store, entries, failures, saved: () => saved, open: vi.fn(async () => store) };
}

afterEach(() => vi.restoreAllMocks());

describe("sanitizeSettings", () => {
  it("keeps only known keys, trims texts and forces the vocabularies", () => {
    expect(
      sanitizeSettings({
        company_name: "  Taller Sur  ",
        company_phone: 600123123,
        themeMode: "blue",
        locale: "fr",
        holidayCountry: "PT",
        onboarding_completed: "true",
        extra: 1,
      }),
    ).toEqual({ ...defaultSettings, company_name: "Taller Sur" });
  });

  it.each([
    [{ themeMode: "light", locale: "en", holidayCountry: "none", onboarding_completed: true }, { themeMode: "light", locale: "en", holidayCountry: "none", onboarding_completed: true }],
    [{ themeMode: "system" }, { themeMode: "system" }],
    [null, {}],
    ["text", {}],
    [[1, 2], {}],
  ])("%o", (input, changed) => {
    expect(sanitizeSettings(input)).toEqual({ ...defaultSettings, ...changed });
  });

  it("builds the keys in their stored order", () => {
    expect(Object.keys(sanitizeSettings({ locale: "en", company_name: "x" }))).toEqual([
      "company_name", "company_logo", "company_cif", "company_address", "company_phone", "holidayCountry",
      "themeMode", "locale", "backup_folder", "last_auto_backup_at", "onboarding_completed",
    ]);
  });
});

describe("company name and logo", () => {
  it("falls back when the name is empty", () => {
    expect(getCompanyDisplayName({ ...defaultSettings })).toBe("Mi empresa");
    expect(getCompanyDisplayName({ ...defaultSettings }, "")).toBe("");
    expect(getCompanyDisplayName({ ...defaultSettings, company_name: " Taller " })).toBe("Taller");
  });

  const logo = (company_logo: string) => ({ ...defaultSettings, company_logo });

  it.each([
    ["", null],
    ["   ", null],
    ["data:image/png;base64,iVBORw0KGgo=", "data:image/png;base64,iVBORw0KGgo="],
    ["DATA:IMAGE/SVG+XML;BASE64,PHN2Zz4=", "DATA:IMAGE/SVG+XML;BASE64,PHN2Zz4="],
    ["https://example.org/logo.png", "https://example.org/logo.png"],
    ["asset://localhost/logo.png", "asset://localhost/logo.png"],
    ["C:\\logos\\mark.png", "C:\\logos\\mark.png"],
    ["/home/ana/logo.png", "/home/ana/logo.png"],
    ["logo.png", "logo.png"],
  ])("outside the shell %s gives %s", (value, expected) => {
    expect(resolveLogoSource(logo(value))).toBe(expected);
  });

  it("turns local paths into asset URLs inside the shell", () => {
    const w = window as unknown as { __TESSEL__?: unknown };
    w.__TESSEL__ = { invoke: async () => null, convertFileSrc: (p: string) => `asset://localhost/${encodeURIComponent(p)}` };
    try {
      expect(resolveLogoSource(logo("C:/logos/mark.png"))).toBe("asset://localhost/C%3A%2Flogos%2Fmark.png");
      expect(resolveLogoSource(logo("/home/ana/logo.png"))).toBe("asset://localhost/%2Fhome%2Fana%2Flogo.png");
      expect(resolveLogoSource(logo("../logo.png"))).toBe("asset://localhost/..%2Flogo.png");
      expect(resolveLogoSource(logo("logo.png"))).toBe("logo.png");
      expect(resolveLogoSource(logo("https://x.org/a.png"))).toBe("https://x.org/a.png");
    } finally {
      delete w.__TESSEL__;
    }
  });
});

describe("settings store", () => {
  it("loads the stored object once and sanitised", async () => {
    const file = memoryFile({ settings: { company_name: " Maquetas ", themeMode: "blue", onboarding_completed: true } });
    const store = createSettingsStore(file.open);
    expect(store.isOnboardingCompleted()).toBe(false);
    expect(store.getCachedSettings()).toEqual(defaultSettings);
    const [a, b] = await Promise.all([store.loadInitialSettings(), store.loadInitialSettings()]);
    expect(a).toBe(b);
    expect(a).toEqual({ ...defaultSettings, company_name: "Maquetas", onboarding_completed: true });
    file.entries.set("settings", { company_name: "changed on disk" });
    expect(await store.loadSettings()).toBe(a);
    expect(store.isOnboardingCompleted()).toBe(true);
    expect(file.open).toHaveBeenCalledTimes(1);
  });

  it.each([null, false, ""])("reads the legacy key when settings is %o", async (value) => {
    const file = memoryFile({ settings: value, company: { company_name: "Antigua", locale: "en" } });
    const store = createSettingsStore(file.open);
    expect(await store.loadSettings()).toEqual({ ...defaultSettings, company_name: "Antigua", locale: "en" });
  });

  it("moves a legacy file to the settings key on the first save", async () => {
    const file = memoryFile({ company: { company_name: "Antigua", other: 1 } });
    const store = createSettingsStore(file.open);
    const saved = await store.savePartialSettings({ locale: "en" });
    expect(saved).toEqual({ ...defaultSettings, company_name: "Antigua", locale: "en" });
    expect(file.saved()).toEqual({ settings: saved });
  });

  it("gives the defaults and logs when the file cannot be read", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const store = createSettingsStore(async () => {
      throw new Error("disk gone");
    });
    expect(await store.loadSettings()).toEqual(defaultSettings);
    expect(error).toHaveBeenCalledWith("No se pudo cargar la configuracion de empresa.", expect.any(Error));
    // The failed open is kept: saves fail the same way.
    await expect(store.savePartialSettings({ locale: "en" })).rejects.toThrow("disk gone");
  });

  it("saves the whole object, drops unknown keys and tells the listeners", async () => {
    const file = memoryFile({ settings: { company_name: "Taller", unknown: "x" } });
    const store = createSettingsStore(file.open);
    const seen: AppSettings[] = [];
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    store.subscribeSettings(() => {
      throw new Error("listener broke");
    });
    const unsubscribe = store.subscribeSettings((s) => seen.push(s));
    const next = await store.savePartialSettings({ themeMode: "light", bogus: 1 } as Partial<AppSettings>);
    expect(next).toEqual({ ...defaultSettings, company_name: "Taller", themeMode: "light" });
    expect(file.saved()).toEqual({ settings: next });
    expect(store.getCachedSettings()).toBe(next);
    expect(seen).toEqual([next]);
    expect(error).toHaveBeenCalledWith("settings listener error", expect.any(Error));
    unsubscribe();
    await store.markOnboardingCompleted();
    expect(seen).toHaveLength(1);
    expect(store.isOnboardingCompleted()).toBe(true);
  });

  it("keeps the cache and calls no listener when the save fails", async () => {
    const file = memoryFile({ settings: { company_name: "Taller" } });
    const store = createSettingsStore(file.open);
    const before = await store.loadSettings();
    const listener = vi.fn();
    store.subscribeSettings(listener);
    file.failures.save = new Error("read-only");
    await expect(store.savePartialSettings({ locale: "en" })).rejects.toThrow("read-only");
    expect(store.getCachedSettings()).toBe(before);
    expect(listener).not.toHaveBeenCalled();
  });

  it("keeps both of two saves started together", async () => {
    const file = memoryFile({ settings: { company_name: "Taller" } });
    const store = createSettingsStore(file.open);
    await store.loadInitialSettings();
    const [, second] = await Promise.all([store.savePartialSettings({ themeMode: "light" }), store.savePartialSettings({ locale: "en" })]);
    expect(second).toMatchObject({ themeMode: "light", locale: "en", company_name: "Taller" });
    expect(file.saved().settings).toEqual(second);
  });

  it("never winds back the time of the core's daily backup", async () => {
    const file = memoryFile({ settings: { last_auto_backup_at: "2026-01-01T08:00:00+00:00" } });
    const store = createSettingsStore(file.open);
    await store.loadInitialSettings();
    // The core's automatic backup at start-up writes a newer time into the same object.
    file.entries.set("settings", { ...(file.entries.get("settings") as object), last_auto_backup_at: "2026-01-02T08:00:00+00:00" });
    const saved = await store.savePartialSettings({ company_name: "Taller", last_auto_backup_at: "" });
    expect(saved.last_auto_backup_at).toBe("2026-01-02T08:00:00+00:00");
    expect((file.saved().settings as AppSettings).last_auto_backup_at).toBe("2026-01-02T08:00:00+00:00");
  });
});

describe("shell settings file", () => {
  it("opens settings.json without automatic saving and sends the store commands", async () => {
    const calls: [string, unknown][] = [];
    const answers: Record<string, unknown> = {
      "plugin:store|load": 7,
      "plugin:store|get": { exists: true, value: { locale: "en" } },
    };
    const invoke = async <T,>(cmd: string, args?: Record<string, unknown>) => {
      calls.push([cmd, args]);
      return (answers[cmd] ?? null) as T;
    };
    const file = await openShellSettingsFile(invoke);
    expect(await file.get("settings")).toEqual({ locale: "en" });
    answers["plugin:store|get"] = { exists: false, value: null };
    expect(await file.get("company")).toBeUndefined();
    await file.set("settings", { a: 1 });
    await file.delete("company");
    await file.save();
    expect(calls).toEqual([
      ["plugin:store|load", { path: "settings.json", options: { autoSave: false } }],
      ["plugin:store|get", { rid: 7, key: "settings" }],
      ["plugin:store|get", { rid: 7, key: "company" }],
      ["plugin:store|set", { rid: 7, key: "settings", value: { a: 1 } }],
      ["plugin:store|delete", { rid: 7, key: "company" }],
      ["plugin:store|save", { rid: 7 }],
    ]);
  });
});
