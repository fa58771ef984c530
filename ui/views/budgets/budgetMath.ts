import { roundMoney } from "../../data/workspace/normalizers";

export const quantityFallback = 1;
export const unitPriceFallback = 0;
export const taxRateFallback = 21;
export const discountFallback = 0;

// How every amount typed in the editor is read: a decimal comma is accepted (the first one
// only), blanks and anything that is not a finite number give the fallback, and a negative
// number counts as 0.
export function parseAmountInput(text: string, fallback: number): number {
  const cleaned = String(text ?? "").replace(",", ".").trim();
  if (cleaned === "") return fallback;
  const value = Number(cleaned);
  if (!Number.isFinite(value)) return fallback;
  return value < 0 ? 0 : value;
}

// The number with two decimals and a point in both languages. toFixed rounds the exact binary
// value, so 2.675 (stored just below) reads 2.67 and an exact half goes up.
export function twoDecimalText(value: number): string {
  return Number.isFinite(value) ? value.toFixed(2) : "0.00";
}

export interface AmountDraft {
  quantity: string;
  unitPrice: string;
}

export function draftLineSubtotal(line: AmountDraft): number {
  return roundMoney(parseAmountInput(line.quantity, quantityFallback) * parseAmountInput(line.unitPrice, unitPriceFallback));
}

export interface BudgetTotals {
  subtotal: number;
  discount: number;
  taxRate: number;
  baseAmount: number;
  taxAmount: number;
  total: number;
}

export function computeBudgetTotals(
  header: { taxRate: string; discount: string } | null,
  lines: readonly AmountDraft[],
): BudgetTotals {
  const subtotal = roundMoney(lines.reduce((sum, line) => sum + draftLineSubtotal(line), 0));
  const discount = header ? parseAmountInput(header.discount, discountFallback) : discountFallback;
  const taxRate = header ? parseAmountInput(header.taxRate, taxRateFallback) : taxRateFallback;
  const baseAmount = Math.max(roundMoney(subtotal - discount), 0);
  const taxAmount = roundMoney(baseAmount * (taxRate / 100));
  const total = roundMoney(baseAmount + taxAmount);
  return { subtotal, discount, taxRate, baseAmount, taxAmount, total };
}
