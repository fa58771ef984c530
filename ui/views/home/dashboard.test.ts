import { describe, expect, it } from "vitest";
import { client, member, project, task } from "../../data/testing/records";
import type { Project } from "../../data/workspace/types";
import { dashboardCounts, parseLocalDay, tasksToWatch, urgentProjects } from "./dashboard";

const today = new Date(2026, 11, 17);
const iso = (offset: number) => {
  const d = new Date(2026, 11, 17 + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
};

describe("parseLocalDay", () => {
  it.each([
    ["2026-12-17", new Date(2026, 11, 17)],
    ["2026-12-17-extra", new Date(2026, 11, 17)],
    ["2026-2-3", new Date(2026, 1, 3)],
    ["2026-02-30", undefined],
    ["2026-13-01", undefined],
    ["2026-00-10", undefined],
    ["2026-xx-10", undefined],
    ["", undefined],
  ])("%s", (text, expected) => {
    expect(parseLocalDay(text)?.getTime()).toBe(expected?.getTime());
  });
});

describe("dashboard counts", () => {
  it("counts clients, projects in progress, pending tasks, active members and deliveries over eight days", () => {
    const projects: Project[] = [
      project("today", "c", { status: "in_progress", deliveryDateISO: iso(0) }),
      project("week", "c", { status: "paused", deliveryDateISO: iso(7) }),
      project("eight", "c", { status: "in_progress", deliveryDateISO: iso(8) }),
      project("yesterday", "c", { deliveryDateISO: iso(-1) }),
      project("done", "c", { status: "completed", deliveryDateISO: iso(1) }),
      project("bad", "c", { deliveryDateISO: "2026-02-30" }),
    ];
    const tasks = [task("a", "today", 1), task("b", "today", 2, { status: "en_curso" }), task("c", "today", 3, { status: "finalizada" })];
    const counts = dashboardCounts(
      { clients: [client("c"), client("d")], projects, tasks, activeMembers: [member("m")] },
      today,
    );
    expect(counts).toEqual({ clients: 2, projects: 2, tasks: 1, employees: 1, calendar: 2 });
  });

  it("an empty workspace counts zero everywhere", () => {
    expect(dashboardCounts({ clients: [], projects: [], tasks: [], activeMembers: [] }, today)).toEqual({
      clients: 0, projects: 0, tasks: 0, employees: 0, calendar: 0,
    });
  });
});

describe("urgent projects", () => {
  it("urgent before high, dated before undated, then by name ignoring case and accents; closed and normal left out", () => {
    const list = [
      project("high-soon", "c", { priority: "high", deliveryDateISO: iso(1) }),
      project("urgent-none", "c", { priority: "urgent", name: "Aaa" }),
      project("urgent-b", "c", { priority: "urgent", name: "beta", deliveryDateISO: iso(5) }),
      project("urgent-a", "c", { priority: "urgent", name: "Álamo", deliveryDateISO: iso(5) }),
      project("urgent-invalid", "c", { priority: "urgent", name: "Zeta", deliveryDateISO: "2026-02-30" }),
      project("normal", "c", { priority: "normal", deliveryDateISO: iso(0) }),
      project("done", "c", { priority: "urgent", status: "completed" }),
      project("paused", "c", { priority: "high", status: "paused" }),
    ];
    expect(urgentProjects(list, "es-ES").map((p) => p.id)).toEqual([
      "urgent-a", "urgent-b", "urgent-none", "urgent-invalid", "high-soon", "paused",
    ]);
  });
});

describe("tasks to watch", () => {
  it("overdue then upcoming up to three days ahead, by end date then title; finished, undated and orphan tasks left out", () => {
    const projects = new Map([
      ["p", project("p", "c")],
      ["gone", project("gone", "c", { status: "cancelled" })],
    ]);
    const tasks = [
      task("later", "p", 1, { endDateISO: iso(4) }),
      task("edge", "p", 2, { endDateISO: iso(3), status: "en_curso" }),
      task("b-today", "p", 3, { title: "beta", endDateISO: iso(0) }),
      task("a-today", "p", 4, { title: "Alfa", endDateISO: iso(0) }),
      task("late", "gone", 1, { endDateISO: iso(-1) }),
      task("finished", "p", 5, { endDateISO: iso(-2), status: "finalizada" }),
      task("undated", "p", 6),
      task("orphan", "nope", 1, { endDateISO: iso(-3) }),
    ];
    expect(tasksToWatch(tasks, projects, today, "es-ES").map((w) => [w.task.id, w.urgency])).toEqual([
      ["late", "overdue"],
      ["a-today", "upcoming"],
      ["b-today", "upcoming"],
      ["edge", "upcoming"],
    ]);
  });

  it("tasks ending the same day go by title ignoring case and accents, equal titles in the list's order", () => {
    const projects = new Map([["p", project("p", "c")]]);
    const titles = ["Pintar", "ábside", "pintar", "Barniz", "Ábside", "PINTAR"];
    const tasks = titles.map((title, i) => task(`t${i}`, "p", i + 1, { title, endDateISO: iso(-1) }));
    expect(tasksToWatch(tasks, projects, today, "es-ES").map((w) => w.task.title)).toEqual([
      "ábside", "Ábside", "Barniz", "Pintar", "pintar", "PINTAR",
    ]);
  });
});
