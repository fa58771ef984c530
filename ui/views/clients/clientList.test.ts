import { describe, expect, it } from "vitest";
import { client, project } from "../../data/testing/records";
import { clientFacts, filterClients, foldClientSearch, sortClientProjects, sortClients } from "./clientList";

describe("client search", () => {
  const clients = [
    client("1", { name: "LÓPEZ Hermanos" }),
    client("2", { name: "Taller Norte", contactPerson: "José López" }),
    client("3", { name: "Maquetas  Sur", phone: "+34 600 111 222", email: "sur@example.com", cifNif: "B12345678" }),
    client("4", { name: "Otro", address: "Calle López 3", notes: "lopez" }),
  ];
  const names = (search: string) => filterClients(clients, search).map((c) => c.id);

  it.each([
    { search: "lopez", ids: ["1", "2"] },
    { search: "  JOSE ", ids: ["2"] },
    { search: "600 111", ids: ["3"] },
    { search: "SUR@EXAMPLE", ids: ["3"] },
    { search: "b1234", ids: ["3"] },
    // Two spaces stay two spaces: they find only a field with two spaces there.
    { search: "maquetas  sur", ids: ["3"] },
    { search: "taller  norte", ids: [] },
    { search: "calle", ids: [] },
  ])("$search finds $ids", ({ search, ids }) => {
    expect(names(search)).toEqual(ids);
  });

  it("an empty or blank search keeps the list itself", () => {
    expect(filterClients(clients, "   ")).toBe(clients);
    expect(foldClientSearch(" Ñandú ")).toBe("nandu");
  });
});

describe("client order", () => {
  it("names ignore case and accents; ties go by creation; Ñ follows N in Spanish only", () => {
    const list = [
      client("late", { name: "alba", createdAt: "2026-02-01T00:00:00Z" }),
      client("early", { name: "Álba", createdAt: "2026-01-01T00:00:00Z" }),
      client("n", { name: "Nube" }),
      client("enye", { name: "Ñu" }),
      client("o", { name: "Oro" }),
    ];
    expect(sortClients(list, "es-ES").map((c) => c.id)).toEqual(["early", "late", "n", "enye", "o"]);
    expect(sortClients(list, "en-GB").map((c) => c.id)).toEqual(["early", "late", "enye", "n", "o"]);
  });
});

describe("client sheet", () => {
  it("lists projects by Spanish name, equal names by creation, whatever the language", () => {
    const projects = [
      project("beta", "c", { name: "Beta" }),
      project("second", "c", { name: "Alfa", createdAt: "2026-03-01T00:00:00Z" }),
      project("first", "c", { name: "alfa", createdAt: "2026-02-01T00:00:00Z" }),
    ];
    expect(sortClientProjects(projects).map((p) => p.id)).toEqual(["first", "second", "beta"]);
  });

  it("shows a card only for the fields that are filled, in their order", () => {
    expect(clientFacts(client("c", { address: "Calle 1", phone: "600" }))).toEqual([
      { label: "Teléfono", value: "600" },
      { label: "Dirección", value: "Calle 1" },
    ]);
    expect(clientFacts(client("c"))).toEqual([]);
  });
});
