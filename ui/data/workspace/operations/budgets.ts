import { compareByOrder } from "../comparators";
import {
  clampOrder,
  defaultDiscount,
  defaultQuantity,
  defaultTaxRate,
  defaultUnitPrice,
  lineSubtotal,
  normalizeAmount,
  normalizeBudgetStatus,
  normalizeOptionalDate,
} from "../normalizers";
import { renumberBudgetLines } from "../orderRepair";
import type { Budget, BudgetLine } from "../types";
import { newId, nowIso } from "../workspaceUtils";
import { has, saved, unsaved, type StoreAccess } from "./common";

export type BudgetLineForm = Partial<Omit<BudgetLine, "id" | "createdAt" | "updatedAt" | "subtotal">> & {
  projectId: string;
};

export function createBudgetOperations(store: StoreAccess) {
  return {
    listBudgets: (): Budget[] => store.getWorkspaceData().budgets,
    getBudget: (projectId: string): Budget | undefined =>
      store.getWorkspaceData().budgets.find((b) => b.projectId === projectId),
    listBudgetLines: (): BudgetLine[] => store.getWorkspaceData().budgetLines,
    listLinesByProject: (projectId: string): BudgetLine[] =>
      store.getWorkspaceData().budgetLines.filter((l) => l.projectId === projectId).sort(compareByOrder),
    createBudget: (projectId: string) =>
      store.changeWorkspace((draft) => {
        const existing = draft.budgets.find((b) => b.projectId === projectId);
        if (existing) return unsaved(existing);
        const stamp = nowIso();
        const budget: Budget = {
          projectId,
          budgetStatus: "draft",
          taxRate: defaultTaxRate,
          discount: defaultDiscount,
          validUntil: null,
          notes: "",
          createdAt: stamp,
          updatedAt: stamp,
        };
        draft.budgets.push(budget);
        return saved(budget);
      }),
    updateBudget: (projectId: string, patch: Partial<Budget>) =>
      store.changeWorkspace((draft) => {
        const index = draft.budgets.findIndex((b) => b.projectId === projectId);
        if (index < 0) return unsaved<Budget | undefined>(undefined);
        const normalized: Partial<Budget> = {};
        if (has(patch, "budgetStatus")) normalized.budgetStatus = normalizeBudgetStatus(patch.budgetStatus);
        if (has(patch, "taxRate")) normalized.taxRate = normalizeAmount(patch.taxRate, defaultTaxRate);
        if (has(patch, "discount")) normalized.discount = normalizeAmount(patch.discount, defaultDiscount);
        if (has(patch, "validUntil")) normalized.validUntil = normalizeOptionalDate(patch.validUntil);
        const budget = { ...draft.budgets[index], ...patch, ...normalized, updatedAt: nowIso() };
        draft.budgets[index] = budget;
        return saved<Budget | undefined>(budget);
      }),
    createBudgetLine: (form: BudgetLineForm) =>
      store.changeWorkspace((draft) => {
        const stamp = nowIso();
        renumberBudgetLines(draft, form.projectId);
        const siblings = draft.budgetLines.filter((l) => l.projectId === form.projectId);
        const position = clampOrder(form.order, siblings.length + 1);
        for (const line of siblings) if (line.order >= position) line.order += 1;
        const quantity = normalizeAmount(form.quantity, defaultQuantity);
        const unitPrice = normalizeAmount(form.unitPrice, defaultUnitPrice);
        const line = {
          ...form,
          id: newId(),
          order: position,
          quantity,
          unitPrice,
          subtotal: lineSubtotal(quantity, unitPrice),
          notes: form.notes ?? "",
          createdAt: stamp,
          updatedAt: stamp,
        } as BudgetLine;
        draft.budgetLines.push(line);
        renumberBudgetLines(draft, form.projectId);
        return saved(line);
      }),
    updateBudgetLine: (id: string, patch: Partial<BudgetLine>) =>
      store.changeWorkspace((draft) => {
        const index = draft.budgetLines.findIndex((l) => l.id === id);
        if (index < 0) return unsaved<BudgetLine | undefined>(undefined);
        const line = draft.budgetLines[index];
        const source = line.projectId;
        const target = patch.projectId !== undefined && patch.projectId !== null ? patch.projectId : source;
        const quantity = has(patch, "quantity") ? normalizeAmount(patch.quantity, defaultQuantity) : line.quantity;
        const unitPrice = has(patch, "unitPrice") ? normalizeAmount(patch.unitPrice, defaultUnitPrice) : line.unitPrice;
        const changed: BudgetLine = {
          ...line,
          ...patch,
          projectId: target,
          quantity,
          unitPrice,
          subtotal: lineSubtotal(quantity, unitPrice),
          updatedAt: nowIso(),
        };
        if (has(patch, "order")) {
          const count = draft.budgetLines.filter((l) => l.projectId === target).length;
          changed.order = clampOrder(patch.order, count);
        } else {
          changed.order = line.order;
        }
        draft.budgetLines[index] = changed;
        renumberBudgetLines(draft, target);
        if (target !== source) renumberBudgetLines(draft, source);
        return saved<BudgetLine | undefined>(changed);
      }),
    deleteBudgetLine: (id: string) =>
      store.changeWorkspace((draft) => {
        const line = draft.budgetLines.find((l) => l.id === id);
        if (!line) return unsaved(undefined);
        draft.budgetLines = draft.budgetLines.filter((l) => l !== line);
        renumberBudgetLines(draft, line.projectId);
        return saved(undefined);
      }),
  };
}
