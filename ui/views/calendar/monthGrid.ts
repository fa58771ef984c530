import { toIsoDate } from "./deliveryDate";

export interface GridDay {
  date: Date;
  isoDate: string;
  dayNumber: number;
  isCurrentMonth: boolean;
  isToday: boolean;
}

// A local date at midnight; setFullYear keeps years below 100 as they are.
function localDay(year: number, monthIndex: number, day: number): Date {
  const date = new Date(2000, 0, 1);
  date.setFullYear(year, monthIndex, day);
  return date;
}

// Whole weeks, Monday to Sunday, around the month of `monthDate`: 28, 35 or 42 days. Days are
// stepped by the calendar, not by 24-hour spans, so a change of summer time never skips or
// repeats a day.
export function buildMonthGrid(monthDate: Date, today: Date = new Date()): GridDay[] {
  const year = monthDate.getFullYear();
  const monthIndex = monthDate.getMonth();
  const first = localDay(year, monthIndex, 1);
  const last = localDay(year, monthIndex + 1, 0);
  const before = (first.getDay() + 6) % 7;
  const after = 6 - ((last.getDay() + 6) % 7);
  const total = before + last.getDate() + after;
  const todayIso = toIsoDate(today);
  const days: GridDay[] = [];
  for (let i = 0; i < total; i += 1) {
    const date = localDay(year, monthIndex, 1 - before + i);
    const isoDate = toIsoDate(date);
    days.push({
      date,
      isoDate,
      dayNumber: date.getDate(),
      isCurrentMonth: date.getMonth() === monthIndex && date.getFullYear() === year,
      isToday: isoDate === todayIso,
    });
  }
  return days;
}

export function shiftMonth(monthDate: Date, by: number): Date {
  return localDay(monthDate.getFullYear(), monthDate.getMonth() + by, 1);
}

export function firstOfMonth(date: Date = new Date()): Date {
  return localDay(date.getFullYear(), date.getMonth(), 1);
}

function capitalize(text: string): string {
  return text ? text.charAt(0).toLocaleUpperCase() + text.slice(1) : text;
}

// "Enero de 2026" / "January 2026": the locale's own joining of month and year.
export function monthTitle(monthDate: Date, localeTag: string): string {
  return capitalize(new Intl.DateTimeFormat(localeTag, { month: "long", year: "numeric" }).format(monthDate));
}

// "Marzo" / "March": the long month name alone.
export function monthName(monthDate: Date, localeTag: string): string {
  return capitalize(new Intl.DateTimeFormat(localeTag, { month: "long" }).format(monthDate));
}
