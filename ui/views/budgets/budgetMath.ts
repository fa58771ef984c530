import type { Locale } from "../../data/text/i18n";
import { roundMoney } from "../../data/workspace/normalizers";
import { readAmount, type AmountSign } from "./amountText";

export const quantityFallback = 1;
export const unitPriceFallback = 0;
export const taxRateFallback = 21;
export const discountFallback = 0;

// How every amount typed in the editor is read (readAmount: the interface language's own form,
// with the sign its field means): blanks give the fallback, and a negative number counts as 0,
// the fields' minimum. A refused text gives the fallback here only while it is being typed: the
// field refuses it when it loses the focus, and nothing refused is ever saved.
export function parseAmountInput(text: string, fallback: number, locale: Locale, sign: AmountSign = null): number {
  const reading = readAmount(text, locale, sign);
  if (reading.kind !== "number") return fallback;
  return reading.value <= 0 ? 0 : reading.value;
}

// The sign each amount of the editor may carry.
export const amountSigns = { quantity: null, unitPrice: "€", taxRate: "%", discount: "€" } as const satisfies Record<string, AmountSign>;

// The number with two decimals and a point in both languages. toFixed rounds the exact binary
// value, so 2.675 (stored just below) reads 2.67 and an exact half goes up.
export function twoDecimalText(value: number): string {
  return Number.isFinite(value) ? value.toFixed(2) : "0.00";
}

export interface AmountDraft {
  quantity: string;
  unitPrice: string;
}

export function draftLineSubtotal(line: AmountDraft, locale: Locale): number {
  return roundMoney(
    parseAmountInput(line.quantity, quantityFallback, locale, amountSigns.quantity) *
      parseAmountInput(line.unitPrice, unitPriceFallback, locale, amountSigns.unitPrice),
  );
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
  locale: Locale,
): BudgetTotals {
  const subtotal = roundMoney(lines.reduce((sum, line) => sum + draftLineSubtotal(line, locale), 0));
  const discount = header ? parseAmountInput(header.discount, discountFallback, locale, amountSigns.discount) : discountFallback;
  const taxRate = header ? parseAmountInput(header.taxRate, taxRateFallback, locale, amountSigns.taxRate) : taxRateFallback;
  const baseAmount = Math.max(roundMoney(subtotal - discount), 0);
  const taxAmount = roundMoney(baseAmount * (taxRate / 100));
  const total = roundMoney(baseAmount + taxAmount);
  return { subtotal, discount, taxRate, baseAmount, taxAmount, total };
}
