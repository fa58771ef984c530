import type { Locale as DateFnsLocale } from "date-fns";
import { enGB, es } from "date-fns/locale";
import { dictionary, type DictionaryKey, type Locale } from "./dictionary";

export type { DictionaryKey, Locale };
export type TranslateParams = Record<string, string | number | boolean | null | undefined>;

export const localeTags: Record<Locale, string> = { es: "es-ES", en: "en-GB" };

// Both start the week on Monday; the first week of the year differs (1 January / 4 January),
// as each library locale already says.
export const dateLocales: Record<Locale, DateFnsLocale> = { es, en: enGB };

// Code that runs outside the view tree (the printed documents) follows this; the settings
// layer keeps it equal to the settings' language.
let currentLocale: Locale = "es";

export function setCurrentLocale(locale: Locale): void {
  currentLocale = locale;
}

export function getCurrentLocale(): Locale {
  return currentLocale;
}

export function getLocaleTag(locale: Locale = currentLocale): string {
  return localeTags[locale];
}

export function getDateLocale(locale: Locale = currentLocale): DateFnsLocale {
  return dateLocales[locale];
}

// The same function under the name the shell and the pages use.
export const getDateFnsLocale = getDateLocale;

export function interpolate(text: string, params?: TranslateParams): string {
  if (!params) return text;
  let out = text;
  for (const [name, value] of Object.entries(params)) {
    out = out.split(`{${name}}`).join(String(value));
  }
  return out;
}

export function t(key: DictionaryKey | string, params?: TranslateParams, locale: Locale = currentLocale): string {
  const table = dictionary[locale] as Record<string, string>;
  const spanish = dictionary.es as Record<string, string>;
  const text = Object.hasOwn(table, key) ? table[key] : Object.hasOwn(spanish, key) ? spanish[key] : key;
  return interpolate(text, params);
}
