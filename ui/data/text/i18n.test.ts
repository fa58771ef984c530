import { describe, expect, it, afterEach } from "vitest";
import { dictionary } from "./dictionary";
import { getCurrentLocale, getDateFnsLocale, getDateLocale, getLocaleTag, interpolate, setCurrentLocale, t } from "./i18n";

afterEach(() => setCurrentLocale("es"));

describe("dictionary", () => {
  const esKeys = Object.keys(dictionary.es);
  const enKeys = Object.keys(dictionary.en);

  it("holds the same 181 keys in the same order in both languages", () => {
    expect(esKeys).toHaveLength(181);
    expect(enKeys).toEqual(esKeys);
  });

  it("has the twelve groups in order with their sizes", () => {
    const groups = new Map<string, number>();
    for (const key of esKeys) {
      const group = key.split(".")[0];
      groups.set(group, (groups.get(group) ?? 0) + 1);
    }
    expect([...groups]).toEqual([
      ["app", 4], ["common", 24], ["bulk", 12], ["nav", 6], ["settings", 21], ["workspace", 24],
      ["preview", 6], ["dashboard", 3], ["pdf", 63], ["onboarding", 9], ["loading", 6], ["updates", 3],
    ]);
  });

  it("gives every key a text in both languages, with the same placeholders", () => {
    const holes = (text: string) => (text.match(/\{\w+\}/g) ?? []).sort().join(",");
    const faults = esKeys.filter((key) => {
      const es = (dictionary.es as Record<string, string>)[key];
      const en = (dictionary.en as Record<string, string>)[key];
      return !es.trim() || !en.trim() || holes(es) !== holes(en);
    });
    expect(faults).toEqual([]);
  });

  it("has the keys looked up by theme mode and language code", () => {
    for (const mode of ["dark", "light", "system"]) {
      expect(esKeys).toContain(`settings.appearance.${mode}`);
      expect(esKeys).toContain(`settings.appearance.${mode}Desc`);
    }
    for (const code of ["es", "en"]) {
      expect(esKeys).toContain(`settings.language.${code}`);
      expect(esKeys).toContain(`settings.language.${code}Desc`);
    }
  });
});

describe("t and interpolate", () => {
  it.each([
    ["bulk.selected", { count: 3 }, "es", "3 seleccionados"],
    ["bulk.selected", undefined, "es", "{count} seleccionados"],
    ["bulk.deleted", { count: 0, entity: "clientes" }, "es", "0 clientes eliminados"],
    ["nav.members", undefined, "en", "Employees"],
    ["pdf.page", { page: 1, total: 2 }, "en", "Page 1 of 2"],
    ["no.such.key", undefined, "en", "no.such.key"],
    ["onboarding.step", { current: 1 }, "es", "Paso 1 de {total}"],
  ] as const)("t(%s, %o, %s) = %s", (key, params, locale, expected) => {
    expect(t(key, params, locale)).toBe(expected);
  });

  it("follows the current locale when none is given", () => {
    expect(t("nav.settings")).toBe("Ajustes");
    setCurrentLocale("en");
    expect(getCurrentLocale()).toBe("en");
    expect(t("nav.settings")).toBe("Settings");
    expect(getLocaleTag()).toBe("en-GB");
  });

  it("replaces every occurrence and leaves unknown placeholders", () => {
    expect(interpolate("{a}-{a}-{b}", { a: 1 })).toBe("1-1-{b}");
    expect(interpolate("{a}", { a: null })).toBe("null");
  });
});

describe("locales", () => {
  it("maps the languages to tags and date locales", () => {
    expect(getLocaleTag("es")).toBe("es-ES");
    expect(getLocaleTag("en")).toBe("en-GB");
    expect(getDateLocale("es").code).toBe("es");
    expect(getDateLocale("en").code).toBe("en-GB");
    expect(getDateFnsLocale).toBe(getDateLocale);
    for (const locale of ["es", "en"] as const) expect(getDateLocale(locale).options?.weekStartsOn).toBe(1);
    expect(getDateLocale("es").options?.firstWeekContainsDate).toBe(1);
    expect(getDateLocale("en").options?.firstWeekContainsDate).toBe(4);
  });
});
