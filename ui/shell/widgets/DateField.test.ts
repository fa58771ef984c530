import { describe, expect, it } from "vitest";
import { calendarYearRange } from "./calendar";
import { parseIsoDay, toIsoDay } from "./DateField";

describe("date field values", () => {
  it.each([
    ["2026-03-09", "2026-03-09"],
    ["2024-02-29", "2024-02-29"],
    [" 2026-12-31 ", "2026-12-31"],
  ])("%s round-trips as a local calendar day", (text, expected) => {
    const date = parseIsoDay(text);
    expect(date).toBeDefined();
    expect(toIsoDay(date!)).toBe(expected);
  });

  it.each(["", "2026-02-30", "2025-02-29", "2026-13-01", "09/03/2026", "2026-3-9"])("%j is not a date", (text) => {
    expect(parseIsoDay(text)).toBeUndefined();
  });

  it("a calendar opened in 2026 offers 1926 to 2046", () => {
    const { startMonth, endMonth } = calendarYearRange(new Date(2026, 5, 15));
    expect([startMonth.getFullYear(), startMonth.getMonth()]).toEqual([1926, 0]);
    expect([endMonth.getFullYear(), endMonth.getMonth()]).toEqual([2046, 11]);
  });
});
