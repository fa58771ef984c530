import { getCurrentLocale, getLocaleTag, type Locale } from "./i18n";

// Shown for a missing or invalid date.
export const emptyMark = "--";

const calendarDate = /^(\d{4})-(\d{2})-(\d{2})$/;
// A year, a year and month, or a whole date, optionally followed (after a whole date only) by a
// time and a zone.
const isoDateTime =
  /^(\d{4})(?:-(\d{2})(?:-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(Z|z|[+-]\d{2}(?::?\d{2})?)?)?)?)?$/;

// A YYYY-MM-DD text is a calendar day at local midnight, so the day never shifts with the
// time zone; an impossible day (30 February) is invalid rather than rolled over.
function parseCalendarDate(text: string): Date {
  const m = calendarDate.exec(text);
  if (!m) return new Date(Number.NaN);
  return localDate(Number(m[1]), Number(m[2]), Number(m[3]));
}

function localDate(y: number, mo: number, d: number, h = 0, mi = 0, s = 0, ms = 0): Date {
  const date = new Date(2000, 0, 1, h, mi, s, ms);
  date.setFullYear(y, mo - 1, d);
  if (date.getFullYear() !== y || date.getMonth() !== mo - 1 || date.getDate() !== d) {
    return new Date(Number.NaN);
  }
  return date;
}

// Any other text is read as an ISO 8601 date or date-time; without a zone it is local time. A
// year alone, or a year and month, is the first day of that span; anything around the value
// makes it no date.
function parseIsoDateTime(text: string): Date {
  const m = isoDateTime.exec(text);
  if (!m) return new Date(Number.NaN);
  const [y, mo, d] = [Number(m[1]), m[2] ? Number(m[2]) : 1, m[3] ? Number(m[3]) : 1];
  if (m[4] === undefined) return localDate(y, mo, d);
  const [h, mi, s] = [Number(m[4]), Number(m[5]), m[6] ? Number(m[6]) : 0];
  if (h > 23 || mi > 59 || s > 59) return new Date(Number.NaN);
  const ms = m[7] ? Number(m[7].slice(0, 3).padEnd(3, "0")) : 0;
  const zone = m[8];
  if (zone === undefined) return localDate(y, mo, d, h, mi, s, ms);
  const day = localDate(y, mo, d);
  if (Number.isNaN(day.getTime())) return day;
  const utc = Date.UTC(y, mo - 1, d, h, mi, s, ms);
  if (zone === "Z" || zone === "z") return new Date(utc);
  const sign = zone.startsWith("-") ? -1 : 1;
  const digits = zone.slice(1).replace(":", "");
  const offsetMinutes = Number(digits.slice(0, 2)) * 60 + Number(digits.slice(2) || "0");
  return new Date(utc - sign * offsetMinutes * 60_000);
}

function isEmpty(value: unknown): boolean {
  return value === undefined || value === null || value === "";
}

const dateFields: Intl.DateTimeFormatOptions = { day: "2-digit", month: "2-digit", year: "numeric" };

// Making a formatter costs far more than formatting with one, and a list formats a date or an
// amount on every row: each formatter is made once per language and options, then reused.
const dateFormats = new Map<string, Intl.DateTimeFormat>();
const numberFormats = new Map<string, Intl.NumberFormat>();

function dateFormat(tag: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const key = `${tag}|${JSON.stringify(options)}`;
  let format = dateFormats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(tag, options);
    dateFormats.set(key, format);
  }
  return format;
}

function numberFormat(tag: string, options?: Intl.NumberFormatOptions): Intl.NumberFormat {
  const key = options ? `${tag}|${JSON.stringify(options)}` : tag;
  let format = numberFormats.get(key);
  if (!format) {
    format = new Intl.NumberFormat(tag, options);
    numberFormats.set(key, format);
  }
  return format;
}

export function formatDate(
  value: Date | string | null | undefined,
  locale: Locale = getCurrentLocale(),
  options?: Intl.DateTimeFormatOptions,
): string {
  if (isEmpty(value)) return emptyMark;
  const text = value as Date | string;
  const date =
    text instanceof Date ? text : calendarDate.test(text) ? parseCalendarDate(text) : parseIsoDateTime(text);
  if (Number.isNaN(date.getTime())) return emptyMark;
  return dateFormat(getLocaleTag(locale), options ? { ...dateFields, ...options } : dateFields).format(date);
}

const dateTimeFields: Intl.DateTimeFormatOptions = { ...dateFields, hour: "2-digit", minute: "2-digit" };

export function formatDateTime(value: Date | string | null | undefined, locale: Locale = getCurrentLocale()): string {
  if (isEmpty(value)) return emptyMark;
  const date = value instanceof Date ? value : parseIsoDateTime(value as string);
  if (Number.isNaN(date.getTime())) return emptyMark;
  return dateFormat(getLocaleTag(locale), dateTimeFields).format(date);
}

export function formatNumber(value: number, locale: Locale = getCurrentLocale()): string {
  return numberFormat(getLocaleTag(locale)).format(value);
}

const currencyFields: Intl.NumberFormatOptions = { style: "currency", currency: "EUR" };

export function formatCurrency(value: number, locale: Locale = getCurrentLocale()): string {
  return numberFormat(getLocaleTag(locale), currencyFields).format(value);
}

export function formatDisplayDate(value: string | null | undefined): string {
  const text = (value ?? "").trim();
  if (!text) return emptyMark;
  return formatDate(text, getCurrentLocale());
}

export function formatDateRange(start: string | null | undefined, end: string | null | undefined): string {
  const a = formatDisplayDate(start);
  const b = formatDisplayDate(end);
  if (a === emptyMark && b === emptyMark) return emptyMark;
  return `${a} - ${b}`;
}
