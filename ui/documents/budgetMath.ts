import { getLocaleTag } from "../data/text/i18n";
import { roundMoney } from "../data/workspace/normalizers";
import type { Budget, BudgetLine } from "../data/workspace/types";

export interface BudgetTotals {
  subtotal: number;
  discount: number;
  base: number;
  tax: number;
  total: number;
}

function finite(value: unknown, fallback = 0): number {
  const n = typeof value === "number" ? value : Number(value);
  return Number.isFinite(n) ? n : fallback;
}

export function budgetLineAmount(line: Pick<BudgetLine, "subtotal" | "quantity" | "unitPrice">): number {
  if (typeof line.subtotal === "number" && Number.isFinite(line.subtotal)) return roundMoney(line.subtotal);
  return roundMoney(finite(line.quantity) * finite(line.unitPrice));
}

export function budgetTotals(
  budget: Pick<Budget, "discount" | "taxRate">,
  lines: readonly Pick<BudgetLine, "subtotal" | "quantity" | "unitPrice">[],
): BudgetTotals {
  const subtotal = roundMoney(lines.reduce((sum, line) => sum + budgetLineAmount(line), 0));
  const discount = roundMoney(Math.max(finite(budget.discount), 0));
  const base = roundMoney(Math.max(subtotal - discount, 0));
  const tax = roundMoney(base * (finite(budget.taxRate) / 100));
  const total = roundMoney(base + tax);
  return { subtotal, discount, base, tax, total };
}

// "PRES-", the year of the issue date, "-", the first eight characters of the project id.
export function budgetReference(projectId: string, today: string): string {
  return `PRES-${today.slice(0, 4)}-${String(projectId ?? "").slice(0, 8).toUpperCase()}`;
}

// Euros in the current language's format with two decimals. The amount is rounded to cents
// first, so a printed unit price and the amount worked out from it always agree.
export function formatEuro(amount: number): string {
  return new Intl.NumberFormat(getLocaleTag(), {
    style: "currency",
    currency: "EUR",
    minimumFractionDigits: 2,
    maximumFractionDigits: 2,
  }).format(roundMoney(finite(amount)));
}

// Quantities and the tax rate: two decimals with a point in both languages, no grouping.
export function twoDecimals(value: number): string {
  return roundMoney(finite(value)).toFixed(2);
}
