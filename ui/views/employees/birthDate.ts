const yearMonthDay = /^(\d{4})-(\d{1,2})-(\d{1,2})$/;
// Date-times as the program stores them (ISO 8601 with a time and a zone, or local without one).
const isoDateTime = /^\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}:?\d{2})?$/i;

function localDay(year: number, month: number, day: number): Date | undefined {
  const date = new Date(2000, 0, 1);
  date.setFullYear(year, month - 1, day);
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return undefined;
  return date;
}

// A birth date as a local calendar day: YYYY-M-D with one- or two-digit month and day, or an
// ISO 8601 date-time whose local day is taken.
export function parseBirthDate(text: string | null | undefined): Date | undefined {
  const value = (text ?? "").trim();
  if (!value) return undefined;
  const match = yearMonthDay.exec(value);
  if (match) return localDay(Number(match[1]), Number(match[2]), Number(match[3]));
  if (!isoDateTime.test(value)) return undefined;
  const instant = new Date(value);
  if (Number.isNaN(instant.getTime())) return undefined;
  return new Date(instant.getFullYear(), instant.getMonth(), instant.getDate());
}

// Whole years, going up on the birthday itself (a 29 February birthday on 1 March in other years);
// a birth date after today has no age.
export function ageInYears(text: string | null | undefined, today: Date = new Date()): number | undefined {
  const birth = parseBirthDate(text);
  if (!birth) return undefined;
  let age = today.getFullYear() - birth.getFullYear();
  const month = today.getMonth() - birth.getMonth();
  if (month < 0 || (month === 0 && today.getDate() < birth.getDate())) age -= 1;
  return age >= 0 ? age : undefined;
}
