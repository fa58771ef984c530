import { savePdfBlob } from "./index";
import { preparePdfReader, showPdfPreview } from "../shell/preview";
import { toast } from "../shell/toast/useToasts";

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
  title: string;
  done: FlowToast;
  failed: FlowToast;
}

export async function runPrintFlow(flow: PrintFlow): Promise<void> {
  preparePdfReader();
  try {
    const pdf = await flow.render();
    const fileName = flow.fileName();
    showPdfPreview(pdf, fileName, flow.title);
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

export async function runExportFlow(flow: ExportFlow): Promise<void> {
  let fileName = "";
  try {
    const pdf = await flow.render();
    fileName = flow.fileName();
    const path = await savePdfBlob(pdf, fileName);
    if (!path) return;
    toast({ title: flow.doneTitle, description: path });
  } catch (error) {
    console.error(error);
    toast({ ...flow.failed(fileName || flow.fileName()), variant: "destructive" });
  }
}
