import { describe, expect, it } from "vitest";
import { member, project, task } from "../../data/testing/records";
import {
  buildTitleHistory,
  filterAndSortTasks,
  initialFilters,
  isFilterRangeValid,
  isReorderAllowed,
  passesFilters,
  selectableMembersFor,
  sortMembersByName,
  sortProjectsByName,
  type TaskFilters,
} from "./taskListing";

const span = (startDateISO: string, endDateISO: string) => task("t", "p", 1, { startDateISO, endDateISO });
const withFilters = (over: Partial<TaskFilters>): TaskFilters => ({ ...initialFilters, ...over });

describe("passesFilters", () => {
  it.each([
    { name: "no filter keeps everything", t: task("t", "p", 1), f: {}, pass: true },
    { name: "project keeps its own tasks", t: task("t", "p", 1), f: { project: "p" }, pass: true },
    { name: "project drops others", t: task("t", "q", 1), f: { project: "p" }, pass: false },
    { name: "project drops tasks without one", t: task("t", "", 1), f: { project: "p" }, pass: false },
    { name: "status matches", t: task("t", "p", 1, { status: "en_curso" }), f: { status: "en_curso" }, pass: true },
    { name: "status differs", t: task("t", "p", 1), f: { status: "finalizada" }, pass: false },
    { name: "none keeps the unassigned", t: task("t", "p", 1), f: { responsible: "none" }, pass: true },
    { name: "none drops an assigned task", t: task("t", "p", 1, { memberId: "m" }), f: { responsible: "none" }, pass: false },
    { name: "none drops a task of a vanished member", t: task("t", "p", 1, { memberId: "ghost" }), f: { responsible: "none" }, pass: false },
    { name: "member keeps own tasks", t: task("t", "p", 1, { memberId: "m" }), f: { responsible: "m" }, pass: true },
    { name: "member drops others", t: task("t", "p", 1, { memberId: "n" }), f: { responsible: "m" }, pass: false },
  ])("$name", ({ t, f, pass }) => {
    expect(passesFilters(t, withFilters(f as Partial<TaskFilters>))).toBe(pass);
  });

  // The range 10..20 March: a task is kept when its span touches it, ends included.
  it.each([
    { start: "2026-03-01", end: "2026-03-10", from: "2026-03-10", to: "2026-03-20", pass: true },
    { start: "2026-03-20", end: "2026-03-25", from: "2026-03-10", to: "2026-03-20", pass: true },
    { start: "2026-03-21", end: "2026-03-25", from: "2026-03-10", to: "2026-03-20", pass: false },
    { start: "2026-03-01", end: "2026-03-09", from: "2026-03-10", to: "2026-03-20", pass: false },
    { start: "2026-03-01", end: "2026-04-30", from: "2026-03-10", to: "2026-03-20", pass: true },
    // Only a start bound: tasks ending on or after it. Only an end bound: starting on or before it.
    { start: "2026-01-01", end: "2026-03-10", from: "2026-03-10", to: "", pass: true },
    { start: "2026-01-01", end: "2026-03-09", from: "2026-03-10", to: "", pass: false },
    { start: "2026-03-20", end: "2026-12-31", from: "", to: "2026-03-20", pass: true },
    { start: "2026-03-21", end: "2026-12-31", from: "", to: "2026-03-20", pass: false },
    // Invalid range (start after end) still filters with the bounds as set.
    { start: "2026-02-01", end: "2026-03-15", from: "2026-03-10", to: "2026-03-01", pass: true },
    { start: "2026-03-02", end: "2026-03-15", from: "2026-03-10", to: "2026-03-01", pass: false },
    // Tasks with missing dates: with no bound they stay listed (they must remain reachable).
    { start: "", end: "", from: "", to: "", pass: true },
    { start: "2026-03-01", end: "", from: "", to: "", pass: true },
    { start: "", end: "2026-03-01", from: "", to: "2026-01-01", pass: true },
    { start: "2026-03-01", end: "", from: "2026-01-01", to: "", pass: false },
  ])("dates $start..$end against $from..$to: $pass", ({ start, end, from, to, pass }) => {
    expect(passesFilters(span(start, end), withFilters({ startDateISO: from, endDateISO: to }))).toBe(pass);
  });
});

describe("range and reorder flags", () => {
  it.each([
    ["", "", true],
    ["2026-03-10", "", true],
    ["", "2026-03-10", true],
    ["2026-03-10", "2026-03-10", true],
    ["2026-03-11", "2026-03-10", false],
  ])("range %s..%s valid: %s", (from, to, valid) => {
    expect(isFilterRangeValid({ startDateISO: from, endDateISO: to })).toBe(valid);
  });

  it.each([
    { search: "", f: {}, allowed: true },
    { search: "   ", f: {}, allowed: true },
    { search: "a", f: {}, allowed: false },
    { search: "", f: { project: "p" }, allowed: false },
    { search: "", f: { status: "pendiente" }, allowed: false },
    { search: "", f: { responsible: "none" }, allowed: false },
    { search: "", f: { startDateISO: "2026-01-01" }, allowed: false },
    { search: "", f: { endDateISO: "2026-01-01" }, allowed: false },
  ])("reorder with search '$search' and $f: $allowed", ({ search, f, allowed }) => {
    expect(isReorderAllowed(search, withFilters(f as Partial<TaskFilters>))).toBe(allowed);
  });
});

describe("filterAndSortTasks", () => {
  const projects = [project("pa", "c", { name: "Casa" }), project("pb", "c", { name: "casa" }), project("pc", "c", { name: "Árbol" })];
  const members = [member("ana", { name: "Ana", lastName: "García" }), member("luis", { name: "Luis", lastName: "Pérez" })];
  const tasks = [
    task("b2", "pb", 2, { title: "Obra nueva" }),
    task("a1", "pa", 1, { title: "Pintura base", memberId: "ana" }),
    task("b1", "pb", 1, { title: "Limpieza", createdAt: "2026-01-02T00:00:00Z" }),
    task("a2", "pa", 2, { title: "Montaje", memberId: "luis" }),
    task("c1", "pc", 1, { title: "Corte" }),
    task("x1", "ghost", 1, { title: "Huérfana" }),
    task("a1bis", "pa", 1, { title: "Otra", createdAt: "2026-01-01T00:00:00Z" }),
  ];
  const ids = (search: string, f: Partial<TaskFilters> = {}, localeTag = "es-ES") =>
    filterAndSortTasks(tasks, projects, members, withFilters(f), search, localeTag).map((t) => t.id);

  it("sorts by project name ignoring case and accents, then order, then creation", () => {
    // "-" (no project) sorts before letters; Casa and casa interleave by order, then createdAt;
    // b2 and a2 tie on all three and keep the order of the records.
    expect(ids("")).toEqual(["x1", "c1", "a1bis", "a1", "b1", "b2", "a2"]);
  });

  it.each([
    { search: "  PINTÚRA ", expected: ["a1"] },
    { search: "obra   nueva", expected: ["b2"] },
    { search: "ntur", expected: ["a1"] },
    { search: "garcia", expected: ["a1"] },
    { search: "perez, luis", expected: ["a2"] },
    { search: "árbol", expected: ["c1"] },
    { search: "-", expected: ["x1"] },
    { search: "   ", expected: ["x1", "c1", "a1bis", "a1", "b1", "b2", "a2"] },
    { search: "zzz", expected: [] },
  ])("search '$search'", ({ search, expected }) => {
    expect(ids(search)).toEqual(expected);
  });

  it("filters and search combine", () => {
    expect(ids("a", { project: "pa" })).toEqual(["a1bis", "a1", "a2"]);
    expect(ids("", { responsible: "none", project: "pb" })).toEqual(["b1", "b2"]);
  });
});

describe("derived lists", () => {
  it("projects sort by name at base strength, then creation", () => {
    const list = [
      project("late", "c", { name: "casa", createdAt: "2026-02-01T00:00:00Z" }),
      project("b", "c", { name: "Bote" }),
      project("early", "c", { name: "Casa", createdAt: "2026-01-01T00:00:00Z" }),
      project("a", "c", { name: "árbol" }),
    ];
    expect(sortProjectsByName(list, "es-ES").map((p) => p.id)).toEqual(["a", "b", "early", "late"]);
  });

  it("members sort by display name; ties keep their order", () => {
    const list = [member("z", { name: "Ana", lastName: "Ruiz" }), member("y", { name: "ana", lastName: "ruiz" }), member("x", { name: "Bea", lastName: "Álvarez" })];
    expect(sortMembersByName(list, "es-ES").map((m) => m.id)).toEqual(["x", "z", "y"]);
  });

  it("the dialog keeps an inactive responsible only while the form names it", () => {
    const active = [member("a")];
    const all = [member("a"), member("old", { isActive: false })];
    expect(selectableMembersFor(active, all, "old").map((m) => m.id)).toEqual(["a", "old"]);
    expect(selectableMembersFor(active, all, "a").map((m) => m.id)).toEqual(["a"]);
    expect(selectableMembersFor(active, all, "").map((m) => m.id)).toEqual(["a"]);
    expect(selectableMembersFor(active, all, "ghost").map((m) => m.id)).toEqual(["a"]);
  });

  it("title history keeps the first form of each folded title, collapsed", () => {
    const list = [
      task("1", "p", 1, { title: "  Pintura   base " }),
      task("2", "p", 2, { title: "PINTÚRA BASE" }),
      task("3", "p", 3, { title: "   " }),
      task("4", "p", 4, { title: "Corte" }),
    ];
    expect(buildTitleHistory(list)).toEqual(["Pintura base", "Corte"]);
  });
});
