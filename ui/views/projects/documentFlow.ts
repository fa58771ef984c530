import { pdfPickSavePath, pdfWriteFile } from "../../data/bridge/commands";
import { toast } from "../../shell/toast/useToasts";

// The two things a view does with one of its printed documents: show it in the preview (where the
// user prints it) or save it where the user chooses. Every failure ends in the view's toast; the
// error itself goes to the console only.
export interface FlowToast {
  title: string;
  description?: string;
}

export interface PrintFlow {
  render: () => Promise<Blob>;
  fileName: () => string;
  preview: (pdf: Blob, fileName: string) => void | Promise<void>;
  done: FlowToast;
  failed: FlowToast;
}

export async function runPrintFlow(flow: PrintFlow): Promise<void> {
  try {
    const pdf = await flow.render();
    const fileName = flow.fileName();
    await flow.preview(pdf, fileName);
    toast({ ...flow.done });
  } catch (error) {
    console.error(error);
    toast({ ...flow.failed, variant: "destructive" });
  }
}

export interface ExportFlow {
  render: () => Promise<Blob>;
  fileName: () => string;
  doneTitle: string;
  // The failure toast; given the suggested file name, for the views that show it.
  failed: (fileName: string) => FlowToast;
}

export async function pdfBytes(pdf: Blob): Promise<number[]> {
  return Array.from(new Uint8Array(await pdf.arrayBuffer()));
}

export async function runExportFlow(flow: ExportFlow): Promise<void> {
  let fileName = "";
  try {
    const pdf = await flow.render();
    fileName = flow.fileName();
    const path = await pdfPickSavePath(fileName);
    if (!path) return;
    await pdfWriteFile(path, await pdfBytes(pdf));
    toast({ title: flow.doneTitle, description: path });
  } catch (error) {
    console.error(error);
    toast({ ...flow.failed(fileName || flow.fileName()), variant: "destructive" });
  }
}

// Folds a name for a file name: accents dropped, every other run of characters one "_", no "_"
// at either end, "file" when nothing is left, cut to `max` characters last.
export function safeFileNamePart(text: string, max: number): string {
  const folded = (text ?? "")
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/[^A-Za-z0-9]+/g, "_")
    .replace(/^_+|_+$/g, "");
  return (folded || "file").slice(0, max);
}

export function fileDateStamp(now: Date = new Date()): string {
  const pad = (n: number, width = 2) => String(n).padStart(width, "0");
  return `${pad(now.getDate())}${pad(now.getMonth() + 1)}${pad(now.getFullYear(), 4)}`;
}
