// The one document preview of the program: a module-level state replaced as a whole on every
// change, with listeners notified synchronously. Any page opens it through showPdfPreview.

export interface PdfPreviewState {
  open: boolean;
  blob: Blob | null;
  // A page-local object URL of `blob`; the only live one the preview made, revoked as soon as
  // the state drops it.
  objectUrl: string | null;
  suggestedFileName: string;
  title: string;
}

export type PdfPreviewListener = (state: PdfPreviewState) => void;

const closedState: PdfPreviewState = Object.freeze({
  open: false,
  blob: null,
  objectUrl: null,
  suggestedFileName: "",
  title: "",
});

let state: PdfPreviewState = closedState;
const listeners = new Set<PdfPreviewListener>();

function objectUrlOf(blob: Blob): string | null {
  return typeof URL.createObjectURL === "function" ? URL.createObjectURL(blob) : null;
}

function revoke(url: string | null): void {
  if (url && typeof URL.revokeObjectURL === "function") URL.revokeObjectURL(url);
}

function setState(next: PdfPreviewState): void {
  state = next;
  for (const listener of [...listeners]) listener(state);
}

export function getPdfPreviewState(): PdfPreviewState {
  return state;
}

export function subscribePdfPreview(listener: PdfPreviewListener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export function openPdfPreview({ blob, suggestedFileName, title }: { blob: Blob; suggestedFileName: string; title?: string }): void {
  revoke(state.objectUrl);
  setState({ open: true, blob, objectUrl: objectUrlOf(blob), suggestedFileName, title: title ?? "" });
}

export function closePdfPreview(): void {
  revoke(state.objectUrl);
  setState(closedState);
}

// The entry point for every page: opens the preview on the document and resolves at once
// (callers await it, then show their own toast).
export function showPdfPreview(blob: Blob, suggestedFileName: string, title?: string): Promise<void> {
  openPdfPreview({ blob, suggestedFileName, title });
  return Promise.resolve();
}
