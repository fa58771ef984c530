import { Folder, House, ListTodo, Settings, User, Users, type LucideIcon } from "lucide-react";
import type { DictionaryKey } from "./dictionary";

// One icon per kind of record, shared by the sidebar, the tiles and the empty panels.
export const navIcons = {
  home: House,
  clients: Users,
  projects: Folder,
  tasks: ListTodo,
  members: User,
  settings: Settings,
} satisfies Record<string, LucideIcon>;

export type NavIconName = keyof typeof navIcons;

export interface NavItem {
  titleKey: DictionaryKey;
  url: string;
  icon: LucideIcon;
  // true: active only on exactly `url`; otherwise also on the routes below it.
  end?: boolean;
}

export const navItems: readonly NavItem[] = [
  { titleKey: "nav.home", url: "/", icon: navIcons.home, end: true },
  { titleKey: "nav.clients", url: "/clientes", icon: navIcons.clients },
  { titleKey: "nav.projects", url: "/proyectos", icon: navIcons.projects },
  { titleKey: "nav.tasks", url: "/tareas", icon: navIcons.tasks },
  { titleKey: "nav.members", url: "/empleados", icon: navIcons.members },
  { titleKey: "nav.settings", url: "/ajustes", icon: navIcons.settings },
];

