import {
  defaultDiscount,
  defaultMemberColorHex,
  defaultQuantity,
  defaultTaxRate,
  defaultUnitPrice,
  lineSubtotal,
  normalizeAmount,
  normalizeBudgetStatus,
  normalizeColorHex,
  normalizeDisplayOrder,
  normalizeOptionalDate,
  normalizeOptionalId,
  normalizePriority,
  normalizeProjectStatus,
  normalizeTaskStatus,
  validOrder,
} from "./normalizers";
import { compareByOrder, compareTasksLegacy } from "./comparators";
import { isContiguousOrder, renumber } from "./orderRepair";
import type { Budget, BudgetLine, Member, Project, Task, WorkspaceData } from "./types";
import { nowIso } from "./workspaceUtils";

const textOr = (value: unknown, fallback = ""): string => (value === undefined || value === null ? fallback : (value as string));

// The records of each project, in one pass over the list and in the list's order: a pass
// over the whole list per project would grow with the square of the document.
function groupByProject<T extends { projectId: string }>(records: readonly T[]): T[][] {
  const groups = new Map<string, T[]>();
  for (const record of records) {
    const group = groups.get(record.projectId);
    if (group) group.push(record);
    else groups.set(record.projectId, [record]);
  }
  return [...groups.values()];
}

// Brings any document into the one normal form the interface works on. No record is added,
// removed or merged; only the constrained fields and the positions change.
export function sanitizeWorkspace(input: Partial<WorkspaceData> | null | undefined): WorkspaceData {
  const data = input ?? {};
  const clients = data.clients ?? [];

  const projects: Project[] = (data.projects ?? []).map((p) => ({
    ...p,
    displayOrder: normalizeDisplayOrder(p.displayOrder),
    colorHex: normalizeColorHex(p.colorHex),
    priority: normalizePriority(p.priority),
    status: normalizeProjectStatus(p.status),
    assignedTo: normalizeOptionalId(p.assignedTo),
  }));

  const tasks: Task[] = (data.tasks ?? []).map((t) => ({
    ...t,
    status: normalizeTaskStatus(t.status),
    order: validOrder(t.order) ?? 0,
  }));

  const members: Member[] = (data.members ?? []).map((m) => {
    const stamp = nowIso();
    const hasCreated = m.createdAt !== undefined && m.createdAt !== null;
    return {
      ...m,
      name: textOr(m.name),
      lastName: textOr(m.lastName),
      birthDateISO: textOr(m.birthDateISO),
      mobile: textOr(m.mobile),
      email: textOr(m.email),
      role: textOr(m.role),
      colorHex: textOr(m.colorHex, defaultMemberColorHex),
      isActive: typeof m.isActive === "boolean" ? m.isActive : true,
      createdAt: hasCreated ? m.createdAt : stamp,
      updatedAt: textOr(m.updatedAt, hasCreated ? m.createdAt : stamp),
    };
  });

  const budgets: Budget[] = (data.budgets ?? []).map((b) => ({
    ...b,
    budgetStatus: normalizeBudgetStatus(b.budgetStatus),
    taxRate: normalizeAmount(b.taxRate, defaultTaxRate),
    discount: normalizeAmount(b.discount, defaultDiscount),
    validUntil: normalizeOptionalDate(b.validUntil),
    notes: textOr(b.notes),
  }));

  const budgetLines: BudgetLine[] = (data.budgetLines ?? []).map((l) => {
    const quantity = normalizeAmount(l.quantity, defaultQuantity);
    const unitPrice = normalizeAmount(l.unitPrice, defaultUnitPrice);
    return {
      ...l,
      concept: textOr(l.concept),
      notes: textOr(l.notes),
      quantity,
      unitPrice,
      subtotal: lineSubtotal(quantity, unitPrice),
      order: validOrder(l.order) ?? 0,
    };
  });

  const doc: WorkspaceData = { clients, projects, tasks, members, budgets, budgetLines };

  for (const own of groupByProject(tasks)) {
    // Tasks without a position come from versions that ordered by date: renumber by date.
    if (own.some((t) => t.order === 0)) renumber(own, compareTasksLegacy);
    else if (!isContiguousOrder(own)) renumber(own, compareByOrder);
  }
  for (const own of groupByProject(budgetLines)) {
    if (!isContiguousOrder(own)) renumber(own, compareByOrder);
  }
  return doc;
}
