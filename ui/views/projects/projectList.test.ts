import { describe, expect, it } from "vitest";
import type { Client, Member, Project } from "../../data/workspace/types";
import { normalizeHexColor } from "./projectForm";
import { allowsReorder, assignableMembers, buildLookups, filterProjects, materialSuggestions, sortProjects } from "./projectList";
import { foldText } from "../../data/workspace/workspaceUtils";

const clients = [{ id: "c1", name: " Museo Marítimo " }, { id: "c2", name: "   " }, { id: "c3", name: "alfa" }] as Client[];
const members = [
  { id: "m1", name: "Ana", lastName: "Pérez", isActive: true },
  { id: "m2", name: "Luis", lastName: "Zamora", isActive: false },
  { id: "m3", name: "Bea", lastName: "Alba", isActive: true },
] as Member[];
const lookups = buildLookups(clients, members);
const project = (id: string, fields: Partial<Project>) =>
  ({ id, name: id, clientId: "c1", displayOrder: 0, createdAt: "2026-01-01T00:00:00Z", status: "pending", assignedTo: null, deliveryDateISO: "", ...fields }) as Project;

const projects = [
  project("Faro", { displayOrder: 2, status: "in_progress", assignedTo: "m1" }),
  project("barco", { displayOrder: 1, clientId: "c3", deliveryDateISO: "2026-05-01" }),
  project("Ánfora", { clientId: "c2", deliveryDateISO: "2026-04-01", createdAt: "2026-01-02T00:00:00Z" }),
  project("anfora", { clientId: "gone", deliveryDateISO: "2026-02-30" }),
];
const ids = (list: Project[]) => list.map((p) => p.id);

describe("filterProjects", () => {
  it.each([
    ["  FARO  ", "all", ["Faro"]],
    ["anf", "all", ["anfora"]],
    ["marítimo", "all", ["Faro"]],
    ["maritimo", "all", []],
    ["pérez, ana", "all", ["Faro"]],
    ["", "in_progress", ["Faro"]],
    ["   ", "all", ["Faro", "barco", "Ánfora", "anfora"]],
  ] as const)("%j with status %s", (search, status, expected) => {
    expect(ids(filterProjects(projects, status, search, lookups))).toEqual(expected);
  });
});

describe("sortProjects", () => {
  it.each([
    ["display", ["barco", "Faro", "anfora", "Ánfora"]],
    ["name", ["anfora", "Ánfora", "barco", "Faro"]],
    ["client", ["barco", "Faro", "anfora", "Ánfora"]],
    ["delivery", ["Ánfora", "barco", "anfora", "Faro"]],
  ] as const)("%s", (sort, expected) => {
    expect(ids(sortProjects(projects, sort, "es-ES", lookups))).toEqual(expected);
  });

  it("offers hand ordering only in the manual order with nothing filtered", () => {
    expect(allowsReorder("display", "all", "   ")).toBe(true);
    expect(allowsReorder("display", "all", "x")).toBe(false);
    expect(allowsReorder("name", "all", "")).toBe(false);
    expect(allowsReorder("display", "paused", "")).toBe(false);
  });
});

describe("the dialog's lists", () => {
  it("keeps an inactive responsible only while the form names them", () => {
    const active = members.filter((m) => m.isActive);
    expect(assignableMembers(active, "m2", lookups, "es-ES").map((m) => m.id)).toEqual(["m3", "m1", "m2"]);
    expect(assignableMembers(active, "m1", lookups, "es-ES").map((m) => m.id)).toEqual(["m3", "m1"]);
  });

  it("suggests materials that start with the text first, at most ten", () => {
    const history = ["Madera", "Resina mate", "Acero", ...Array.from({ length: 12 }, (_, i) => `Pino ${i + 10}`)];
    const index = history.map((text) => ({ text, folded: foldText(text) }));
    expect(materialSuggestions(index, "ma", "es-ES")).toEqual(["Madera", "Resina mate"]);
    expect(materialSuggestions(index, foldText("MÁD"), "es-ES")).toEqual(["Madera"]);
    expect(materialSuggestions(index, "1", "es-ES")).toHaveLength(10);
    expect(materialSuggestions(index, "", "es-ES")).toEqual([]);
  });

  it.each([
    ["#abcdef", "#ABCDEF"],
    [" #abc ", "#AABBCC"],
    ["red", "#3B82F6"],
  ])("colour %j reads %s", (value, expected) => {
    expect(normalizeHexColor(value)).toBe(expected);
  });
});
