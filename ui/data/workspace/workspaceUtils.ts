import type { StorageSchema, WorkspaceData } from "./types";

const isoDay = /^(\d{4})-(\d{2})-(\d{2})$/;

// Days since the epoch of a real YYYY-MM-DD calendar date, or null. Counting in UTC days keeps
// a change of daylight-saving time out of the difference.
function dayNumber(text: unknown): number | null {
  if (typeof text !== "string") return null;
  const m = isoDay.exec(text);
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const date = new Date(Date.UTC(2000, 0, 1));
  date.setUTCFullYear(y, mo - 1, d);
  if (date.getUTCFullYear() !== y || date.getUTCMonth() !== mo - 1 || date.getUTCDate() !== d) return null;
  return Math.round(date.getTime() / 86_400_000);
}

export function computeDurationDays(start: string, end: string): number {
  const a = dayNumber(start);
  const b = dayNumber(end);
  if (a === null || b === null) return 0;
  return b - a + 1;
}

export function isValidDateRange(start: string, end: string): boolean {
  const a = dayNumber(start);
  const b = dayNumber(end);
  return a !== null && b !== null && b >= a;
}

export function nowIso(): string {
  return new Date().toISOString();
}

export function todayIso(): string {
  const now = new Date();
  const pad = (n: number, w = 2) => String(n).padStart(w, "0");
  return `${pad(now.getFullYear(), 4)}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

export function newId(): string {
  return crypto.randomUUID().toLowerCase();
}

export function collapseWhitespace(text: string): string {
  return (text ?? "").trim().replace(/\s+/g, " ");
}

export function foldText(text: string): string {
  return collapseWhitespace(text).toLowerCase().normalize("NFD").replace(/[\u0300-\u036f]/g, "");
}

export function emptyWorkspaceData(): WorkspaceData {
  return { clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] };
}

export function emptySchema(): StorageSchema {
  return { schemaVersion: 1, data: emptyWorkspaceData() };
}

export function deepClone<T>(value: T): T {
  return structuredClone(value);
}

const listNames = ["clients", "projects", "tasks", "members", "budgets", "budgetLines"] as const;

// A new list of new records. A record holds only texts, numbers, booleans and null, so a copy
// of its own keys is a whole copy.
const copyOfList = <T extends object>(list: readonly T[]): T[] => list.map((r) => ({ ...r }));

// A copy of a document: new lists of new records, except that a list that is the very list
// `held` holds gets a new list of the same records (the held ones, which nothing changes in
// place).
export function copyOfSchema(schema: StorageSchema, held?: WorkspaceData): StorageSchema {
  const data = Object.fromEntries(
    listNames.map((name) => {
      const list = schema.data[name] ?? [];
      return [name, held && list === held[name] ? [...list] : copyOfList<object>(list)];
    }),
  );
  return { schemaVersion: schema.schemaVersion, data: data as unknown as WorkspaceData };
}

// The copy an operation changes. A list is copied, new list of new records, the first time the
// operation reads it; a list it never reads stays the held one, so an edit of one client copies
// the clients and nothing else. `changed()` is the document as the operation left it.
export function draftOf(data: WorkspaceData): { draft: WorkspaceData; changed: () => WorkspaceData } {
  const lists: Partial<Record<keyof WorkspaceData, unknown[]>> = {};
  const draft = {} as WorkspaceData;
  for (const name of listNames) {
    Object.defineProperty(draft, name, {
      enumerable: true,
      get: () => (lists[name] ??= copyOfList<object>(data[name])),
      set: (list: unknown[]) => {
        lists[name] = list;
      },
    });
  }
  const changed = () =>
    Object.fromEntries(listNames.map((name) => [name, lists[name] ?? data[name]])) as unknown as WorkspaceData;
  return { draft, changed };
}
