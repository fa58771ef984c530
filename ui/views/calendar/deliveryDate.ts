// One rule for every place that reads a project's delivery date (the on-screen calendar, the
// panel's count and the printed month): the text, with blanks around it ignored, must be
// YYYY-MM-DD and name a day that exists. A date such as 2026-02-30 is placed and counted nowhere.
export interface DeliveryDay {
  iso: string;
  year: number;
  month: number;
  day: number;
}

const isoDay = /^(\d{4})-(\d{2})-(\d{2})$/;

export function readDeliveryDate(value: unknown): DeliveryDay | null {
  if (typeof value !== "string") return null;
  const iso = value.trim();
  const match = isoDay.exec(iso);
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null;
  return { iso, year, month, day };
}

export function daysInMonth(year: number, month: number): number {
  const date = new Date(2000, 0, 1);
  date.setFullYear(year, month, 0);
  return date.getDate();
}

export function toIsoDate(date: Date): string {
  const pad = (n: number, width = 2) => String(n).padStart(width, "0");
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}
