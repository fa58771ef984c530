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

// True when the record itself holds `key` with exactly `value`: a spread that sets the key to
// that value would give a record equal to this one, key order included.
const holds = (record: object, key: string, value: unknown): boolean =>
  Object.hasOwn(record, key) && (record as Record<string, unknown>)[key] === value;

// Each record comes back as it is when it is already in the normal form, else as a new record;
// the input is never changed. Most records of a document arrive normal (every save sends the
// normal form), so a pass costs a look at each record instead of a copy of each.

function project(p: Project): Project {
  const displayOrder = normalizeDisplayOrder(p.displayOrder);
  const colorHex = normalizeColorHex(p.colorHex);
  const priority = normalizePriority(p.priority);
  const status = normalizeProjectStatus(p.status);
  const assignedTo = normalizeOptionalId(p.assignedTo);
  if (
    holds(p, "displayOrder", displayOrder) &&
    holds(p, "colorHex", colorHex) &&
    holds(p, "priority", priority) &&
    holds(p, "status", status) &&
    holds(p, "assignedTo", assignedTo)
  ) {
    return p;
  }
  return { ...p, displayOrder, colorHex, priority, status, assignedTo };
}

function task(t: Task): Task {
  const status = normalizeTaskStatus(t.status);
  const order = validOrder(t.order) ?? 0;
  if (holds(t, "status", status) && holds(t, "order", order)) return t;
  return { ...t, status, order };
}

function member(m: Member): Member {
  const hasCreated = m.createdAt !== undefined && m.createdAt !== null;
  const stamp = hasCreated ? "" : nowIso();
  const fields = {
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
  for (const [key, value] of Object.entries(fields)) if (!holds(m, key, value)) return { ...m, ...fields };
  return m;
}

function budget(b: Budget): Budget {
  const budgetStatus = normalizeBudgetStatus(b.budgetStatus);
  const taxRate = normalizeAmount(b.taxRate, defaultTaxRate);
  const discount = normalizeAmount(b.discount, defaultDiscount);
  const validUntil = normalizeOptionalDate(b.validUntil);
  const notes = textOr(b.notes);
  if (
    holds(b, "budgetStatus", budgetStatus) &&
    holds(b, "taxRate", taxRate) &&
    holds(b, "discount", discount) &&
    holds(b, "validUntil", validUntil) &&
    holds(b, "notes", notes)
  ) {
    return b;
  }
  return { ...b, budgetStatus, taxRate, discount, validUntil, notes };
}

function budgetLine(l: BudgetLine): BudgetLine {
  const concept = textOr(l.concept);
  const notes = textOr(l.notes);
  const quantity = normalizeAmount(l.quantity, defaultQuantity);
  const unitPrice = normalizeAmount(l.unitPrice, defaultUnitPrice);
  const subtotal = lineSubtotal(quantity, unitPrice);
  const order = validOrder(l.order) ?? 0;
  if (
    holds(l, "concept", concept) &&
    holds(l, "notes", notes) &&
    holds(l, "quantity", quantity) &&
    holds(l, "unitPrice", unitPrice) &&
    holds(l, "subtotal", subtotal) &&
    holds(l, "order", order)
  ) {
    return l;
  }
  return { ...l, concept, notes, quantity, unitPrice, subtotal, order };
}

// The positions in the list of each project's records, in one pass over the list and in the
// list's order: a pass over the whole list per project would grow with the square of the document.
function groupByProject(records: readonly { projectId: string }[]): number[][] {
  const groups = new Map<string, number[]>();
  records.forEach((record, i) => {
    const group = groups.get(record.projectId);
    if (group) group.push(i);
    else groups.set(record.projectId, [i]);
  });
  return [...groups.values()];
}

// The common case, a project whose records stand in the order 1..n, is told without sorting.
const inSequence = (records: readonly { order: number }[]) => records.every((r, i) => r.order === i + 1);

// Renumbers the records at `positions` in `out`; a record still shared with `input` is copied
// first, so the caller's document never changes.
function renumberAt<T extends { order: number }>(
  out: T[],
  input: readonly T[],
  positions: readonly number[],
  compare: (a: T, b: T) => number,
): void {
  for (const i of positions) if (out[i] === input[i]) out[i] = { ...out[i] };
  renumber(
    positions.map((i) => out[i]),
    compare,
  );
}

// Brings any document into the one normal form the interface works on. No record is added,
// removed or merged; only the constrained fields and the positions change. The answer shares
// every record that was already normal with `input`, and `input` is never changed. A list of
// `input` that is the very list of `normal`, a document already in the normal form, comes back
// as it is: each list's form depends on that list alone.
export function sanitizeWorkspace(
  input: Partial<WorkspaceData> | null | undefined,
  normal?: Partial<WorkspaceData>,
): WorkspaceData {
  const data = input ?? {};
  const keeps = (name: keyof WorkspaceData) => data[name] !== undefined && data[name] === normal?.[name];
  const clients = data.clients ?? [];
  const inputTasks = data.tasks ?? [];
  const inputLines = data.budgetLines ?? [];

  const projects: Project[] = keeps("projects") ? data.projects! : (data.projects ?? []).map(project);
  const tasks: Task[] = keeps("tasks") ? inputTasks : inputTasks.map(task);
  const members: Member[] = keeps("members") ? data.members! : (data.members ?? []).map(member);
  const budgets: Budget[] = keeps("budgets") ? data.budgets! : (data.budgets ?? []).map(budget);
  const budgetLines: BudgetLine[] = keeps("budgetLines") ? inputLines : inputLines.map(budgetLine);

  const doc: WorkspaceData = { clients, projects, tasks, members, budgets, budgetLines };

  if (!keeps("tasks")) {
    for (const positions of groupByProject(tasks)) {
      const own = positions.map((i) => tasks[i]);
      if (inSequence(own)) continue;
      // Tasks without a position come from versions that ordered by date: renumber by date.
      if (own.some((t) => t.order === 0)) renumberAt(tasks, inputTasks, positions, compareTasksLegacy);
      else if (!isContiguousOrder(own)) renumberAt(tasks, inputTasks, positions, compareByOrder);
    }
  }
  if (!keeps("budgetLines")) {
    for (const positions of groupByProject(budgetLines)) {
      const own = positions.map((i) => budgetLines[i]);
      if (inSequence(own)) continue;
      if (!isContiguousOrder(own)) renumberAt(budgetLines, inputLines, positions, compareByOrder);
    }
  }
  return doc;
}
