import { describe, expect, it } from "vitest";
import { Folder, House, ListTodo, Settings, User, Users } from "lucide-react";
import { navIcons, navItems } from "./navigation";
import { t } from "./i18n";

describe("navigation", () => {
  it("lists the sidebar entries in order", () => {
    expect(navItems.map((i) => [i.titleKey, i.url, i.end])).toEqual([
      ["nav.home", "/", true],
      ["nav.clients", "/clientes", undefined],
      ["nav.projects", "/proyectos", undefined],
      ["nav.tasks", "/tareas", undefined],
      ["nav.members", "/empleados", undefined],
      ["nav.settings", "/ajustes", undefined],
    ]);
    expect(navItems.map((i) => t(i.titleKey, undefined, "en"))).toEqual([
      "Home", "Clients", "Projects", "Tasks", "Employees", "Settings",
    ]);
  });

  it("gives each kind of record one icon", () => {
    expect(navIcons).toEqual({ home: House, clients: Users, projects: Folder, tasks: ListTodo, members: User, settings: Settings });
    expect(navItems.map((i) => i.icon)).toEqual([House, Users, Folder, ListTodo, User, Settings]);
  });
});
