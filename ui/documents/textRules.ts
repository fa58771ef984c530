// Text rules shared by the documents' tables.

// The notes cell prints this text; the row height is estimated from it.
export function notesText(notes: unknown): string {
  const text = typeof notes === "string" ? notes.trim() : "";
  return text || "-";
}

// Estimated printed lines of a notes text at `perLine` characters a line.
export function noteLineCount(text: string, perLine: number): number {
  const normalized = String(text ?? "").replace(/\r\n/g, "\n");
  if (!normalized.trim()) return 1;
  return normalized
    .split("\n")
    .reduce((sum, line) => sum + Math.max(1, Math.ceil(line.trim().length / perLine)), 0);
}

// Dimensions as typed, with the multiplication between two numbers written " x ":
// "30x20X10 cm" and "40 × 30" print as "30 x 20 x 10 cm" and "40 x 30"; a letter x inside a
// word ("Plexiglás", "Xilófono") stays as it is.
export function formatDimensions(value: unknown): string {
  const text = typeof value === "string" ? value : "";
  if (!text.trim()) return "-";
  return text
    .replace(/(\d)\s*[xX×]\s*(?=\d)/g, "$1 x ")
    .replace(/\s+/g, " ")
    .trim();
}

export function textOrDash(value: unknown): string {
  return typeof value === "string" && value !== "" ? value : "-";
}

export function trimmedOrDash(value: unknown): string {
  const text = typeof value === "string" ? value.trim() : "";
  return text || "-";
}

// Status of a task on the project sheet, older names included.
export type TaskBadgeKey = "pendiente" | "en_curso" | "finalizada";
export function projectTaskStatusKey(status: unknown): TaskBadgeKey {
  if (status === "finalizada" || status === "hecha") return "finalizada";
  if (status === "en_curso" || status === "bloqueada") return "en_curso";
  return "pendiente";
}

// The task report knows the three current names only; anything else is drawn as pending.
export function reportTaskStatusKey(status: unknown): TaskBadgeKey {
  return status === "en_curso" || status === "finalizada" ? status : "pendiente";
}

export type PriorityKey = "urgent" | "high" | "normal";
// Null or empty means no badge; any other unknown value is drawn as normal.
export function priorityKey(priority: unknown): PriorityKey | null {
  if (priority === null || priority === undefined || priority === "") return null;
  return priority === "urgent" || priority === "high" ? priority : "normal";
}

export const statusLabelKeys: Record<TaskBadgeKey, string> = {
  pendiente: "pdf.status.pending",
  en_curso: "pdf.status.inProgress",
  finalizada: "pdf.status.completed",
};

export const priorityLabelKeys: Record<PriorityKey, string> = {
  urgent: "pdf.priority.urgent",
  high: "pdf.priority.high",
  normal: "pdf.priority.normal",
};

function orderKey(order: unknown): number {
  const n = Number(order);
  return Number.isFinite(n) ? n : Number.POSITIVE_INFINITY;
}

// Tasks and budget lines print by order, then by creation time compared as text.
export function byOrderThenCreated<T extends { order: number; createdAt: string }>(items: readonly T[]): T[] {
  return items
    .map((item, index) => ({ item, index }))
    .sort((a, b) => {
      const ao = orderKey(a.item.order);
      const bo = orderKey(b.item.order);
      if (ao !== bo) return ao < bo ? -1 : 1;
      const ac = String(a.item.createdAt ?? "");
      const bc = String(b.item.createdAt ?? "");
      if (ac !== bc) return ac < bc ? -1 : 1;
      return a.index - b.index;
    })
    .map(({ item }) => item);
}
