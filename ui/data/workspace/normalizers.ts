import type { BudgetStatus, Member, Priority, ProjectStatus, TaskStatus } from "./types";

export const defaultColorHex = "#3B82F6";
export const defaultMemberColorHex = "#3b82f6";
export const defaultTaxRate = 21;
export const defaultDiscount = 0;
export const defaultQuantity = 1;
export const defaultUnitPrice = 0;

const taskStatuses: readonly TaskStatus[] = ["pendiente", "en_curso", "finalizada"];
const projectStatuses: readonly ProjectStatus[] = ["pending", "in_progress", "paused", "completed", "cancelled"];
const priorities: readonly Priority[] = ["urgent", "high", "normal"];
const budgetStatuses: readonly BudgetStatus[] = ["draft", "sent", "approved", "rejected"];

const isOneOf = <T extends string>(list: readonly T[], value: unknown): value is T =>
  typeof value === "string" && (list as readonly string[]).includes(value);

export function normalizeTaskStatus(value: unknown): TaskStatus {
  if (isOneOf(taskStatuses, value)) return value;
  // Words of earlier versions.
  if (value === "bloqueada") return "en_curso";
  if (value === "hecha") return "finalizada";
  return "pendiente";
}

export function normalizeProjectStatus(value: unknown): ProjectStatus {
  return isOneOf(projectStatuses, value) ? value : "pending";
}

export function normalizePriority(value: unknown): Priority | null {
  return isOneOf(priorities, value) ? value : null;
}

export function normalizeBudgetStatus(value: unknown): BudgetStatus {
  return isOneOf(budgetStatuses, value) ? value : "draft";
}

export function normalizeColorHex(value: unknown): string {
  const text = typeof value === "string" ? value.trim() : "";
  if (/^#[0-9a-f]{6}$/i.test(text)) return text;
  if (/^#[0-9a-f]{3}$/i.test(text)) {
    return `#${[...text.slice(1)].map((c) => c + c).join("")}`;
  }
  return defaultColorHex;
}

export function normalizeDisplayOrder(value: unknown): number {
  return typeof value === "number" && Number.isInteger(value) && value >= 0 ? value : 0;
}

export function normalizeOptionalId(value: unknown): string | null {
  const text = value === undefined || value === null ? "" : String(value).trim();
  return text === "" ? null : text;
}

export const normalizeOptionalDate = normalizeOptionalId;

export function validOrder(value: unknown): number | undefined {
  return typeof value === "number" && Number.isInteger(value) && value >= 1 ? value : undefined;
}

export function clampOrder(position: unknown, maximum: number): number {
  const valid = validOrder(position);
  return valid === undefined ? maximum : Math.min(valid, maximum);
}

export function roundMoney(x: number): number {
  // Math.round sends halves up, towards positive infinity.
  return Math.round(x * 100) / 100;
}

const decimalText = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

function toAmount(value: unknown): number {
  if (typeof value === "number") return value;
  if (value === null || value === false) return 0;
  if (value === true) return 1;
  if (typeof value === "string") {
    const text = value.trim();
    if (text === "") return 0;
    return decimalText.test(text) ? Number(text) : Number.NaN;
  }
  return Number.NaN;
}

export function normalizeAmount(value: unknown, fallback: number): number {
  const n = toAmount(value);
  if (!Number.isFinite(n)) return fallback;
  return roundMoney(Math.max(n, 0));
}

export function lineSubtotal(quantity: number, unitPrice: number): number {
  return roundMoney(quantity * unitPrice);
}

export function memberDisplayName(member: Pick<Member, "name" | "lastName">): string {
  const name = (member.name ?? "").trim();
  const lastName = (member.lastName ?? "").trim();
  if (name && lastName) return `${lastName}, ${name}`;
  return lastName || name || "-";
}
