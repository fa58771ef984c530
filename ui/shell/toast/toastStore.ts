// The one toast list of the page. It holds at most one toast: a new one replaces the one on screen.
export type ToastVariant = "default" | "destructive";

export interface ToastInput {
  title?: string;
  description?: string;
  variant?: ToastVariant;
}

export interface ToastEntry extends ToastInput {
  id: string;
  open: boolean;
}

export interface ToastHandle {
  id: string;
  dismiss: () => void;
  update: (values: ToastInput) => void;
}

const TOAST_LIMIT = 1;
// How long a closed toast stays in the list so its leaving animation can play.
export const TOAST_REMOVE_DELAY_MS = 3000;

let counter = 0;
function nextId(): string {
  counter = (counter + 1) % Number.MAX_SAFE_INTEGER;
  return String(counter);
}

let toasts: ToastEntry[] = [];
const listeners = new Set<() => void>();
const removalTimers = new Map<string, ReturnType<typeof setTimeout>>();

function setToasts(next: ToastEntry[]): void {
  toasts = next;
  for (const listener of listeners) listener();
}

function scheduleRemoval(id: string): void {
  if (removalTimers.has(id)) return;
  removalTimers.set(
    id,
    setTimeout(() => {
      removalTimers.delete(id);
      setToasts(toasts.filter((entry) => entry.id !== id));
    }, TOAST_REMOVE_DELAY_MS),
  );
}

export function getToasts(): ToastEntry[] {
  return toasts;
}

export function subscribeToasts(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export function dismiss(id?: string): void {
  const closing = toasts.filter((entry) => id === undefined || entry.id === id);
  if (closing.length === 0) return;
  for (const entry of closing) scheduleRemoval(entry.id);
  setToasts(toasts.map((entry) => (id === undefined || entry.id === id ? { ...entry, open: false } : entry)));
}

function update(id: string, values: ToastInput): void {
  setToasts(toasts.map((entry) => (entry.id === id ? { ...entry, ...values } : entry)));
}

export function toast(input: ToastInput): ToastHandle {
  const id = nextId();
  setToasts([{ ...input, id, open: true }, ...toasts].slice(0, TOAST_LIMIT));
  return { id, dismiss: () => dismiss(id), update: (values) => update(id, values) };
}
