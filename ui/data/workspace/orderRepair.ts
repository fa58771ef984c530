import { compareByOrder, compareTasksLegacy } from "./comparators";
import { validOrder } from "./normalizers";
import type { WorkspaceData } from "./types";

export function isContiguousOrder(records: readonly { order: number }[]): boolean {
  if (records.length === 0) return true;
  if (records.some((r) => validOrder(r.order) === undefined)) return false;
  const sorted = records.map((r) => r.order).sort((a, b) => a - b);
  return sorted.every((order, i) => order === i + 1);
}

// Gives one project's records the orders 1..n in place; answers whether any order changed.
export function renumber<T extends { order: number }>(records: T[], compare: (a: T, b: T) => number): boolean {
  if (records.length === 0) return false;
  let changed = false;
  [...records].sort(compare).forEach((record, i) => {
    if (record.order !== i + 1) {
      record.order = i + 1;
      changed = true;
    }
  });
  return changed;
}

export function renumberTasks(doc: WorkspaceData, projectId: string, mode: "order" | "legacy" = "order"): boolean {
  const tasks = doc.tasks.filter((t) => t.projectId === projectId);
  return renumber(tasks, mode === "legacy" ? compareTasksLegacy : compareByOrder);
}

export function renumberBudgetLines(doc: WorkspaceData, projectId: string): boolean {
  return renumber(
    doc.budgetLines.filter((l) => l.projectId === projectId),
    compareByOrder,
  );
}
