import { describe, expect, it } from "vitest";
import type { Client, Project } from "../../data/workspace/types";
import { calendarFileName, clientNamesById, countDeliveries, deliveriesByDate, groupDeliveriesByDay } from "./deliveries";
import { buildMonthGrid, monthName, monthTitle, shiftMonth } from "./monthGrid";

const client = (id: string, name: string) => ({ id, name }) as Client;
const project = (id: string, fields: Partial<Project>) =>
  ({ id, clientId: "c1", name: id, colorHex: "#112233", status: "pending", deliveryDateISO: "", ...fields }) as Project;

describe("buildMonthGrid", () => {
  it.each([
    // month, cells, first cell, last cell
    ["February 2027 starts on a Monday and fills four weeks", 2027, 1, 28, "2027-02-01", "2027-02-28"],
    ["February 2026 starts on a Sunday", 2026, 1, 35, "2026-01-26", "2026-03-01"],
    ["February 2024 of a leap year", 2024, 1, 35, "2024-01-29", "2024-03-03"],
    ["March 2026 starts on a Sunday and takes six weeks", 2026, 2, 42, "2026-02-23", "2026-04-05"],
    ["August 2026 has 31 days from a Saturday", 2026, 7, 42, "2026-07-27", "2026-09-06"],
    ["June 2026 starts on a Monday", 2026, 5, 35, "2026-06-01", "2026-07-05"],
  ])("%s", (_name, year, monthIndex, cells, firstIso, lastIso) => {
    const grid = buildMonthGrid(new Date(year, monthIndex, 1), new Date(2000, 0, 1));
    expect(grid).toHaveLength(cells);
    expect(grid[0].isoDate).toBe(firstIso);
    expect(grid[0].date.getDay()).toBe(1);
    expect(grid.at(-1)!.isoDate).toBe(lastIso);
    expect(grid.at(-1)!.date.getDay()).toBe(0);
    const inMonth = grid.filter((d) => d.isCurrentMonth).map((d) => d.dayNumber);
    expect(inMonth).toEqual(Array.from({ length: inMonth.length }, (_, i) => i + 1));
  });

  it("marks today and counts every day of a leap February once", () => {
    const grid = buildMonthGrid(new Date(2024, 1, 1), new Date(2024, 1, 29, 15, 30));
    expect(grid.filter((d) => d.isCurrentMonth)).toHaveLength(29);
    expect(grid.filter((d) => d.isToday).map((d) => d.isoDate)).toEqual(["2024-02-29"]);
  });

  it("steps over the year's ends and names the month in each language", () => {
    expect(shiftMonth(new Date(2026, 11, 1), 1)).toEqual(new Date(2027, 0, 1));
    expect(shiftMonth(new Date(2026, 0, 1), -1)).toEqual(new Date(2025, 11, 1));
    expect(monthTitle(new Date(2026, 0, 1), "es-ES")).toBe("Enero de 2026");
    expect(monthTitle(new Date(2026, 0, 1), "en-GB")).toBe("January 2026");
    expect(monthName(new Date(2026, 2, 1), "es-ES")).toBe("Marzo");
  });
});

describe("groupDeliveriesByDay", () => {
  const clients = [client("c1", "  Museo  "), client("c2", "   ")];

  it("keeps the projects' order within a day and names missing clients and projects with a dash", () => {
    const projects = [
      project("b", { deliveryDateISO: "2026-03-05", clientId: "c1", name: " Faro " }),
      project("a", { deliveryDateISO: "2026-03-05", clientId: "gone", name: "  " }),
      project("c", { deliveryDateISO: "2026-03-31", clientId: "c2", colorHex: "#abc" }),
      project("d", { deliveryDateISO: "2026-04-05" }),
      project("e", { deliveryDateISO: "2025-03-05" }),
    ];
    const byDay = groupDeliveriesByDay(projects, clients, 2026, 3);
    expect([...byDay.keys()]).toEqual([5, 31]);
    expect(byDay.get(5)).toEqual([
      { clientName: "Museo", projectName: "Faro", colorHex: "#112233" },
      { clientName: "-", projectName: "-", colorHex: "#112233" },
    ]);
    expect(byDay.get(31)).toEqual([{ clientName: "-", projectName: "c", colorHex: "#abc" }]);
    expect(countDeliveries(byDay)).toBe(3);
  });

  it.each([
    ["a day that does not exist", "2026-02-30", false],
    ["a date with blanks around it", " 2026-02-03 ", true],
    ["a date without leading zeros", "2026-2-3", false],
    ["an empty date", "", false],
    ["29 February of a common year", "2026-02-29", false],
  ])("%s", (_name, deliveryDateISO, placed) => {
    const projects = [project("p", { deliveryDateISO })];
    const printed = groupDeliveriesByDay(projects, clients, 2026, 2);
    const onScreen = deliveriesByDate(projects, clientNamesById(clients), "es-ES");
    expect(countDeliveries(printed)).toBe(placed ? 1 : 0);
    expect(onScreen.size).toBe(placed ? 1 : 0);
  });
});

describe("deliveriesByDate", () => {
  it("sorts a day by client, then project, ignoring case and accents, and keeps ties in order", () => {
    const clients = [client("c1", "Beta"), client("c2", "alfa")];
    const projects = [
      project("1", { deliveryDateISO: "2026-05-04", clientId: "c1", name: "Zeta" }),
      project("2", { deliveryDateISO: "2026-05-04", clientId: "c2", name: "álvaro" }),
      project("3", { deliveryDateISO: "2026-05-04", clientId: "c2", name: "Alvaro" }),
      project("4", { deliveryDateISO: "2026-05-04", clientId: "c2", name: "Abeto", colorHex: "bad" }),
    ];
    const day = deliveriesByDate(projects, clientNamesById(clients), "es-ES").get("2026-05-04")!;
    expect(day.map((e) => e.id)).toEqual(["4", "2", "3", "1"]);
    expect(day[0].colorHex).toBe("#3B82F6");
  });
});

describe("calendarFileName", () => {
  it.each([
    ["Marzo", 2026, "Calendar_Marzo_2026.pdf"],
    ["March", 2026, "Calendar_March_2026.pdf"],
    ["Año nuevo", 2026, "Calendar_Ano_nuevo_2026.pdf"],
  ])("%s %i", (name, year, file) => {
    expect(calendarFileName(name, year)).toBe(file);
  });
});
