import { describe, expect, it } from "vitest";
import { holidaysByDay, holidayTable, listHolidays } from "./holidays";

describe("holidays", () => {
  it("holds eleven Spanish dates of 2026", () => {
    expect(Object.keys(holidayTable)).toEqual(["ES"]);
    expect(holidayTable.ES).toHaveLength(11);
  });

  it.each([
    ["ES", 2026, 4, ["Jueves Santo", "Viernes Santo"]],
    ["ES", 2026, 10, ["Fiesta Nacional de España"]],
    ["ES", 2027, 4, []],
    ["none", 2026, 4, []],
    ["", 2026, 4, []],
    ["FR", 2026, 4, []],
    ["ES", 2026, 2, []],
  ] as const)("listHolidays(%s, %d, %d)", (country, year, month, names) => {
    expect(listHolidays(country, year, month).map((h) => h.name)).toEqual(names);
  });

  it("groups a month by day", () => {
    const byDay = holidaysByDay("ES", 2026, 12);
    expect([...byDay.keys()]).toEqual([6, 8, 25]);
    expect(byDay.get(25)).toEqual([{ date: "2026-12-25", name: "Navidad" }]);
    expect(holidaysByDay("none", 2026, 12).size).toBe(0);
  });
});
