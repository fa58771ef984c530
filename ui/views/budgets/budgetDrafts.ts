import type { Budget, BudgetLine, BudgetStatus } from "../../data/workspace/types";
import type { Locale } from "../../data/text/i18n";
import {
  amountSigns,
  discountFallback,
  draftLineSubtotal,
  parseAmountInput,
  quantityFallback,
  taxRateFallback,
  twoDecimalText,
  unitPriceFallback,
} from "./budgetMath";

export interface BudgetDraft {
  budgetStatus: BudgetStatus;
  taxRate: string;
  discount: string;
  validUntil: string;
  notes: string;
}

export interface BudgetLineDraft {
  id: string;
  concept: string;
  quantity: string;
  unitPrice: string;
  notes: string;
}

export function draftFromBudget(budget: Budget): BudgetDraft {
  return {
    budgetStatus: budget.budgetStatus,
    taxRate: twoDecimalText(budget.taxRate),
    discount: twoDecimalText(budget.discount),
    validUntil: budget.validUntil ?? "",
    notes: budget.notes ?? "",
  };
}

export function draftFromLine(line: BudgetLine): BudgetLineDraft {
  return {
    id: line.id,
    concept: line.concept ?? "",
    quantity: twoDecimalText(line.quantity),
    unitPrice: twoDecimalText(line.unitPrice),
    notes: line.notes ?? "",
  };
}

// The header as the data layer stores it.
export function headerValues(
  draft: BudgetDraft,
  locale: Locale,
): Pick<Budget, "budgetStatus" | "taxRate" | "discount" | "validUntil" | "notes"> {
  return {
    budgetStatus: draft.budgetStatus,
    taxRate: parseAmountInput(draft.taxRate, taxRateFallback, locale, amountSigns.taxRate),
    discount: parseAmountInput(draft.discount, discountFallback, locale, amountSigns.discount),
    validUntil: draft.validUntil === "" ? null : draft.validUntil,
    notes: draft.notes,
  };
}

export function lineValues(
  draft: BudgetLineDraft,
  locale: Locale,
): Pick<BudgetLine, "concept" | "notes" | "quantity" | "unitPrice" | "subtotal"> {
  return {
    concept: draft.concept,
    notes: draft.notes,
    quantity: parseAmountInput(draft.quantity, quantityFallback, locale, amountSigns.quantity),
    unitPrice: parseAmountInput(draft.unitPrice, unitPriceFallback, locale, amountSigns.unitPrice),
    subtotal: draftLineSubtotal(draft, locale),
  };
}

// What the printed budget shows: the stored records with what is on screen laid over them.
export function documentBudget(budget: Budget, draft: BudgetDraft, locale: Locale): Budget {
  return { ...budget, ...headerValues(draft, locale) };
}

export function documentLines(lines: readonly BudgetLine[], drafts: readonly BudgetLineDraft[], locale: Locale): BudgetLine[] {
  const byId = new Map(drafts.map((d) => [d.id, d]));
  return lines.map((line) => {
    const draft = byId.get(line.id);
    return draft ? { ...line, ...lineValues(draft, locale) } : line;
  });
}

export function sameDraft<T extends object>(a: T | null | undefined, b: T | null | undefined): boolean {
  if (!a || !b) return a === b;
  return (Object.keys(a) as (keyof T)[]).every((key) => a[key] === b[key]);
}

// The saves of one record: how many are still running, and the last draft sent.
export interface SaveTrack<D> {
  running: number;
  sent: D | null;
}

export function newSaveTrack<D>(): SaveTrack<D> {
  return { running: 0, sent: null };
}

// Runs one save of a record's draft, counted on its track. Answers the draft to show once it is
// in: the stored record's, when this was the last running save and it succeeded; else null (a
// later save's answer will follow, or the draft stays as typed after a failure).
export async function trackSave<D>(
  track: SaveTrack<D>,
  draft: D,
  save: () => Promise<unknown>,
  storedDraft: () => D | null,
): Promise<D | null> {
  track.sent = draft;
  track.running += 1;
  const saved = await save();
  track.running -= 1;
  if (track.running > 0 || !saved) return null;
  const shown = storedDraft();
  if (shown) track.sent = shown;
  return shown;
}

// Once its stored record has changed, a draft shows the stored, normalised values again, unless a
// save of it is still running (saves go one after another, so an earlier answer is not what the
// user last meant) or the user has typed since the last save was sent.
export function keepsDraft<D extends object>(kept: D, track: SaveTrack<D> | undefined): boolean {
  if (!track) return false;
  return track.running > 0 || (track.sent !== null && !sameDraft(kept, track.sent));
}

// Drafts follow the stored records: a record that did not change keeps what the user is typing
// into it; a changed one follows keepsDraft.
export function followLines(
  previous: readonly BudgetLineDraft[],
  previousLines: readonly BudgetLine[],
  lines: readonly BudgetLine[],
  tracks: ReadonlyMap<string, SaveTrack<BudgetLineDraft>> = new Map(),
): BudgetLineDraft[] {
  const stamps = new Map(previousLines.map((l) => [l.id, l.updatedAt]));
  const drafts = new Map(previous.map((d) => [d.id, d]));
  return lines.map((line) => {
    const kept = drafts.get(line.id);
    if (!kept) return draftFromLine(line);
    if (stamps.get(line.id) === line.updatedAt) return kept;
    return keepsDraft(kept, tracks.get(line.id)) ? kept : draftFromLine(line);
  });
}

export function sameRecords<T>(a: readonly T[], b: readonly T[]): boolean {
  return a.length === b.length && a.every((item, i) => item === b[i]);
}

export function budgetFileName(prefix: string, projectName: string, stamp: string, fold: (text: string, max: number) => string): string {
  return `${prefix}_${fold(projectName, 60)}_${stamp}.pdf`;
}
