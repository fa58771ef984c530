import { describe, expect, it } from "vitest";
import { isNavItemActive } from "./isNavItemActive";

const entries = [
  { name: "home", url: "/", end: true },
  { name: "clients", url: "/clientes" },
  { name: "projects", url: "/proyectos" },
  { name: "tasks", url: "/tareas" },
  { name: "members", url: "/empleados" },
  { name: "settings", url: "/ajustes" },
];

const active = (pathname: string) =>
  entries.filter((entry) => isNavItemActive(pathname, entry.url, entry.end)).map((entry) => entry.name);

describe("isNavItemActive", () => {
  it.each([
    ["/", ["home"]],
    ["/clientes", ["clients"]],
    ["/clientes/", ["clients"]],
    ["/clientes/5f0c7a4e-1111-4c1b-9a55-000000000001", ["clients"]],
    ["/proyectos/abc", ["projects"]],
    ["/tareas", ["tasks"]],
    ["/empleados", ["members"]],
    ["/ajustes", ["settings"]],
    ["/clientesX", []],
    ["/proyectos-archivo", []],
    ["/no-existe", []],
    ["/miembros", []],
  ])("%s", (pathname, expected) => {
    expect(active(pathname)).toEqual(expected);
  });

  it("home is never active below itself, even when not marked end", () => {
    expect(isNavItemActive("/clientes", "/")).toBe(false);
    expect(isNavItemActive("/", "/")).toBe(true);
  });
});
