import type { PriorityKey, TaskBadgeKey } from "./textRules";

export interface BadgeTone {
  background: string;
  border: string;
  text: string;
}

// Priority of a project on the project sheet and the budget.
export const sheetPriorityTones: Record<PriorityKey, BadgeTone> = {
  urgent: { background: "#FEE2E2", border: "#F87171", text: "#991B1B" },
  high: { background: "#FEF3C7", border: "#F59E0B", text: "#92400E" },
  normal: { background: "#E5E7EB", border: "#9CA3AF", text: "#374151" },
};

export const sheetStatusTones: Record<TaskBadgeKey, BadgeTone> = {
  pendiente: { background: "#FEE2E2", border: "#F87171", text: "#991B1B" },
  en_curso: { background: "#FEF3C7", border: "#FCD34D", text: "#92400E" },
  finalizada: { background: "#DCFCE7", border: "#86EFAC", text: "#166534" },
};

export const reportStatusTones: Record<TaskBadgeKey, BadgeTone> = {
  pendiente: { background: "#FDF2F2", border: "#F5B5B5", text: "#9F1D1D" },
  en_curso: { background: "#FFF7E6", border: "#F4C978", text: "#92400E" },
  finalizada: { background: "#EFFAF3", border: "#9DDEB0", text: "#166534" },
};

export const reportPriorityTones: Record<PriorityKey, BadgeTone> = {
  urgent: { background: "#FDF2F2", border: "#F3B2B2", text: "#9F1D1D" },
  high: { background: "#FFF7E6", border: "#F4C978", text: "#92400E" },
  normal: { background: "#F4F5F7", border: "#D2D6DC", text: "#374151" },
};

export type BudgetStatusKey = "draft" | "sent" | "approved" | "rejected";
export function budgetStatusKey(status: unknown): BudgetStatusKey {
  return status === "sent" || status === "approved" || status === "rejected" ? status : "draft";
}

export const budgetStatusTones: Record<BudgetStatusKey, BadgeTone> = {
  draft: { background: "#E5E7EB", border: "#9CA3AF", text: "#374151" },
  sent: { background: "#DBEAFE", border: "#60A5FA", text: "#1D4ED8" },
  approved: { background: "#DCFCE7", border: "#4ADE80", text: "#166534" },
  rejected: { background: "#FEE2E2", border: "#F87171", text: "#991B1B" },
};
