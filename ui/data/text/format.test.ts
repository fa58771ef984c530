import { afterEach, describe, expect, it } from "vitest";
import { emptyMark, formatCurrency, formatDate, formatDateRange, formatDateTime, formatDisplayDate, formatNumber } from "./format";
import { setCurrentLocale } from "./i18n";

// A zone west of UTC shows any day shift that a UTC reading of a calendar date would cause.
process.env.TZ = "America/New_York";

afterEach(() => setCurrentLocale("es"));

const nbsp = "\u00a0";

describe("formatDate", () => {
  it.each([
    ["2026-01-05", "es", "05/01/2026"],
    ["2026-01-05", "en", "05/01/2026"],
    ["2024-02-29", "es", "29/02/2024"],
    ["2026-02-30", "es", emptyMark],
    ["05/01/2026", "es", emptyMark],
    ["", "es", emptyMark],
    [null, "en", emptyMark],
    ["2026-01-05T23:30:00", "es", "05/01/2026"],
    ["2026-01-06T02:00:00.000Z", "es", "05/01/2026"],
    ["not a date", "en", emptyMark],
    // A year and month, or a year alone, is a date: the first day of that span, in local time.
    ["2026-01", "es", "01/01/2026"],
    ["2026-03", "en", "01/03/2026"],
    ["2026", "es", "01/01/2026"],
    ["2026-13", "es", emptyMark],
    ["2026-00", "es", emptyMark],
    // Only the value itself: text around it makes it no date.
    [" 2026-01-05 ", "es", emptyMark],
    ["2026-01-05 ", "es", emptyMark],
    [" 2026-01-05T10:00:00", "es", emptyMark],
    [" 2026", "es", emptyMark],
    ["2026-01T10:00", "es", emptyMark],
    ["2026-01-05Z", "es", emptyMark],
  ] as const)("%j in %s gives %s", (value, locale, expected) => {
    expect(formatDate(value, locale)).toBe(expected);
  });

  it("takes date objects and extra fields", () => {
    expect(formatDate(new Date(2026, 11, 24), "es")).toBe("24/12/2026");
    expect(formatDate("2026-01-05", "en", { month: "long" })).toBe("05 January 2026");
    expect(formatDate(new Date(Number.NaN), "es")).toBe(emptyMark);
  });
});

describe("formatDateTime", () => {
  it.each([
    ["2026-01-05T09:07:00", "es", "05/01/2026, 09:07"],
    ["2026-01-05T09:07:00", "en", "05/01/2026, 09:07"],
    ["2026-01-05", "en", "05/01/2026, 00:00"],
    ["2026-01-05T14:07:00.123456+00:00", "en", "05/01/2026, 09:07"],
    ["2026-01-05T14:07:00Z", "en", "05/01/2026, 09:07"],
    [undefined, "es", emptyMark],
    ["2026-13-05T10:00:00", "es", emptyMark],
  ] as const)("%s in %s", (value, locale, expected) => {
    expect(formatDateTime(value, locale)).toBe(expected);
  });
});

describe("numbers and money", () => {
  it.each([
    [1234, "es", "1234"],
    [12345.678, "es", "12.345,678"],
    [12345.678, "en", "12,345.678"],
    [0.5, "es", "0,5"],
  ] as const)("formatNumber(%d, %s) = %s", (value, locale, expected) => {
    expect(formatNumber(value, locale)).toBe(expected);
  });

  it.each([
    [1234.5, "es", `1234,50${nbsp}€`],
    [12345.5, "es", `12.345,50${nbsp}€`],
    [0, "es", `0,00${nbsp}€`],
    [1234.5, "en", "€1,234.50"],
    [-3, "en", "-€3.00"],
  ] as const)("formatCurrency(%d, %s) = %s", (value, locale, expected) => {
    expect(formatCurrency(value, locale)).toBe(expected);
  });
});

describe("display dates and ranges", () => {
  it("trims and marks empty values", () => {
    expect(formatDisplayDate("   ")).toBe(emptyMark);
    expect(formatDisplayDate(undefined)).toBe(emptyMark);
    expect(formatDisplayDate(" 2026-03-09 ")).toBe("09/03/2026");
  });

  it.each([
    ["", "", emptyMark],
    ["2026-01-05", "", `05/01/2026 - ${emptyMark}`],
    ["", "2026-01-05", `${emptyMark} - 05/01/2026`],
    ["2026-01-05", "2026-01-09", "05/01/2026 - 09/01/2026"],
  ])("range %s .. %s", (a, b, expected) => {
    expect(formatDateRange(a, b)).toBe(expected);
  });

  it("follows the current locale", () => {
    setCurrentLocale("en");
    expect(formatDisplayDate("2026-01-05")).toBe("05/01/2026");
    expect(formatCurrency(1)).toBe("€1.00");
  });
});
