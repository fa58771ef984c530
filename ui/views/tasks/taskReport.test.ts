import { describe, expect, it } from "vitest";
import { defaultSettings } from "../../data/settings/settings";
import { member, project, task } from "../../data/testing/records";
import type { Task } from "../../data/workspace/types";
import { initialFilters, projectNameLookup, type TaskFilters } from "./taskListing";
import { buildReportGroups, buildReportProps, reportColor, taskReportFileName, type ProjectReportInfo } from "./taskReport";
import { reportTexts } from "./taskTexts";
import { applyDrop } from "./taskReorder";

const projects = [
  project("p1", "c", { name: "Casa", colorHex: "#aa0000", priority: "urgent" }),
  project("p2", "c", { name: "casa", colorHex: "", priority: null }),
  project("p3", "c", { name: "Barco", colorHex: "#0f0", priority: "high" }),
];
const projectName = projectNameLookup(projects);
const projectMap = new Map<string, ProjectReportInfo>(projects.map((p) => [p.id, { colorHex: p.colorHex, priority: p.priority }]));
const groupsOf = (tasks: Task[]) => buildReportGroups(tasks, projectName, projectMap, "es-ES");

describe("buildReportGroups", () => {
  it("one group per project, by name then id; tasks by order, title, creation", () => {
    const groups = groupsOf([
      task("a", "p2", 2, { title: "b" }),
      task("b", "p1", 1),
      task("c", "p3", 1),
      task("d", "p2", 1, { title: "Zeta" }),
      task("e", "p2", 1, { title: "alfa" }),
    ]);
    expect(groups.map((g) => [g.projectId, g.projectName, g.projectColorHex, g.projectPriority])).toEqual([
      ["p3", "Barco", "#00ff00", "high"],
      ["p1", "Casa", "#aa0000", "urgent"],
      ["p2", "casa", "#6B7280", null],
    ]);
    expect(groups[2].tasks.map((t) => t.id)).toEqual(["e", "d", "a"]);
    expect(groups[2].tasks.every((t) => t.projectName === "casa")).toBe(true);
  });

  it("tasks without a project, or of a vanished project, get the name '-' and the grey colour", () => {
    const groups = groupsOf([task("x", "", 1), task("y", "ghost", 1), task("z", "p1", 1)]);
    expect(groups.map((g) => [g.projectId, g.projectName, g.projectColorHex, g.projectPriority])).toEqual([
      ["__NO_PROJECT__", "-", "#6B7280", null],
      ["ghost", "-", "#6B7280", null],
      ["p1", "Casa", "#aa0000", "urgent"],
    ]);
  });

  it.each([
    ["#123abc", "#123abc"],
    [" #ABC ", "#AABBCC"],
    ["red", "#6B7280"],
    ["", "#6B7280"],
  ])("colour %j draws as %s", (value, colour) => {
    expect(reportColor(value)).toBe(colour);
  });
});

describe("buildReportProps", () => {
  const members = [member("ana", { name: "Ana", lastName: "Pérez", colorHex: "#112233" }), member("old", { name: "Old", isActive: false, colorHex: "" })];
  const props = (filters: Partial<TaskFilters>, visible: Task[], locale: "es" | "en" = "es") =>
    buildReportProps({
      filters: { ...initialFilters, ...filters },
      visible,
      members,
      projectName,
      projectMap,
      localeTag: "es-ES",
      texts: reportTexts(locale),
      companySettings: defaultSettings,
      companyLogoSrc: null,
    });

  it.each([
    { name: "nothing visible", f: {}, tasks: [], label: "Todos los proyectos", column: false },
    { name: "nothing visible with a project filter", f: { project: "p3" }, tasks: [], label: "Barco", column: false },
    { name: "one project among all", f: {}, tasks: [task("a", "p1", 1), task("b", "p1", 2)], label: "Casa", column: false },
    { name: "two projects", f: {}, tasks: [task("a", "p1", 1), task("b", "p3", 1)], label: "Todos los proyectos", column: true },
    { name: "a project and no project", f: {}, tasks: [task("a", "p1", 1), task("b", "", 1)], label: "Todos los proyectos", column: true },
  ])("project label and column: $name", ({ f, tasks, label, column }) => {
    const result = props(f, tasks);
    expect(result.projectLabel).toBe(label);
    expect(result.showProjectColumn).toBe(column);
  });

  it.each([
    { responsible: "all", label: "Todos los empleados", badge: false, colour: "#6B7280" },
    { responsible: "none", label: "Sin asignar", badge: false, colour: "#6B7280" },
    { responsible: "ana", label: "Pérez, Ana", badge: true, colour: "#112233" },
    { responsible: "old", label: "Old", badge: true, colour: "#6B7280" },
    { responsible: "ghost", label: "Empleado", badge: true, colour: "#6B7280" },
  ])("employee $responsible", ({ responsible, label, badge, colour }) => {
    const result = props({ responsible }, []);
    expect([result.employeeLabel, result.showEmployeeBadge, result.employeeColorHex]).toEqual([label, badge, colour]);
  });

  it("passes the filter dates unchanged", () => {
    const result = props({ startDateISO: "2026-01-01" }, []);
    expect([result.startDateISO, result.endDateISO]).toEqual(["2026-01-01", ""]);
  });
});

describe("taskReportFileName", () => {
  const day = new Date(2026, 0, 5, 10, 0, 0);
  it.each([
    ["Pérez, Ana", "Perez_Ana_05012026.pdf"],
    ["Todos los empleados", "Todos_los_empleados_05012026.pdf"],
    ["Sin asignar", "Sin_asignar_05012026.pdf"],
    ["***", "file_05012026.pdf"],
    ["Ñandú " + "x".repeat(60), `Nandu_${"x".repeat(44)}_05012026.pdf`],
    ["a".repeat(49) + " b", `${"a".repeat(49)}__05012026.pdf`],
  ])("%s", (label, name) => {
    expect(taskReportFileName(label, day)).toBe(name);
  });
});

describe("applyDrop", () => {
  const list = [task("a1", "a", 1), task("a2", "a", 2), task("b1", "b", 1), task("a3", "a", 3), task("a4", "a", 4)];
  const order = (l: Task[]) => l.map((t) => t.id);

  it.each([
    { name: "onto itself", active: "a1", over: "a1" },
    { name: "outside every row", active: "a1", over: null },
    { name: "onto another project", active: "a1", over: "b1" },
    { name: "an unknown row", active: "a1", over: "zz" },
  ])("changes nothing $name", ({ active, over }) => {
    expect(applyDrop(list, active, over)).toBeNull();
  });

  it("moves the first task of a project onto its third, skipping the other project", () => {
    const four = [task("1", "a", 1), task("2", "a", 2), task("3", "a", 3), task("4", "a", 4)];
    const drop = applyDrop(four, "1", "3")!;
    expect(order(drop.list)).toEqual(["2", "3", "1", "4"]);
    expect(drop.ids).toEqual(["2", "3", "1", "4"]);
    const mixed = applyDrop(list, "a4", "a1")!;
    expect(order(mixed.list)).toEqual(["a4", "a1", "a2", "b1", "a3"]);
    expect(mixed).toMatchObject({ projectId: "a", ids: ["a4", "a1", "a2", "a3"] });
  });
});
