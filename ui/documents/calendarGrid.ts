import { readHexColor, mixTowardWhite } from "./colors";

export const calendarFallbackColor = "#3B82F6";
export const badgesPerDay = 2;

// 42 cells, six weeks from Monday: the day of each cell, or null for an empty one.
export function monthGrid(year: number, month: number): (number | null)[] {
  const first = new Date(year, month - 1, 1);
  first.setFullYear(year);
  const offset = (first.getDay() + 6) % 7;
  const length = daysInMonth(year, month);
  return Array.from({ length: 42 }, (_, i) => {
    const day = i - offset + 1;
    return day >= 1 && day <= length ? day : null;
  });
}

export function daysInMonth(year: number, month: number): number {
  const last = new Date(2000, 0, 1);
  last.setFullYear(year, month, 0);
  return last.getDate();
}

export interface BadgeColors {
  background: string;
  border: string;
}

export function badgeColors(colorHex: unknown): BadgeColors {
  const base = readHexColor(colorHex, calendarFallbackColor).toUpperCase();
  return { background: mixTowardWhite(base, 0.8), border: mixTowardWhite(base, 0.55) };
}

export interface BadgeSizes {
  project: number;
  client: number;
}

export function badgeFontSizes(projectName: string, clientName: string): BadgeSizes {
  const n = Math.max(projectName.trim().length, clientName.trim().length);
  if (n > 56) return { project: 4.9, client: 4.7 };
  if (n > 42) return { project: 5.3, client: 5 };
  if (n > 30) return { project: 5.8, client: 5.5 };
  return { project: 6.3, client: 5.9 };
}

export function cutName(value: unknown): string {
  const text = typeof value === "string" ? value.trim() : "";
  return text.length > 500 ? `${text.slice(0, 499)}…` : text;
}

// Every word's first letter in upper case.
export function capitalizeWords(text: string, localeTag: string): string {
  return text.replace(/(^|\s)(\S)/gu, (_, space: string, letter: string) => space + letter.toLocaleUpperCase(localeTag));
}

export function monthTitle(year: number, month: number, localeTag: string): string {
  const name = new Intl.DateTimeFormat(localeTag, { month: "long" }).format(new Date(2000, month - 1, 1));
  return capitalizeWords(`${name} ${year}`, localeTag);
}

// Monday to Sunday: 1 to 7 January 2024.
export function weekdayNames(localeTag: string): string[] {
  const format = new Intl.DateTimeFormat(localeTag, { weekday: "long" });
  return Array.from({ length: 7 }, (_, i) => format.format(new Date(2024, 0, 1 + i)));
}
