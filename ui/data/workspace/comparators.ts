import type { BudgetLine, Member, Project, Task } from "./types";

// Names compare in Spanish at base strength: case and accents are ignored.
const spanish = new Intl.Collator("es", { sensitivity: "base" });

export function compareNames(a: string, b: string): number {
  return spanish.compare(a ?? "", b ?? "");
}

// ISO dates and time stamps sort correctly by their characters.
export function compareText(a: string, b: string): number {
  const x = a ?? "";
  const y = b ?? "";
  return x < y ? -1 : x > y ? 1 : 0;
}

export function compareByOrder(a: Pick<Task | BudgetLine, "order" | "createdAt">, b: Pick<Task | BudgetLine, "order" | "createdAt">): number {
  return a.order - b.order || compareText(a.createdAt, b.createdAt);
}

export function compareTasksLegacy(a: Task, b: Task): number {
  return compareText(a.startDateISO, b.startDateISO) || compareText(a.createdAt, b.createdAt);
}

export function compareProjectsManual(a: Project, b: Project): number {
  const pa = a.displayOrder > 0 ? a.displayOrder : 0;
  const pb = b.displayOrder > 0 ? b.displayOrder : 0;
  if (pa && pb && pa !== pb) return pa - pb;
  if (pa && !pb) return -1;
  if (!pa && pb) return 1;
  return compareText(a.createdAt, b.createdAt) || compareNames(a.name, b.name);
}

export function compareMembers(a: Member, b: Member): number {
  return compareNames(a.lastName, b.lastName) || compareNames(a.name, b.name);
}
