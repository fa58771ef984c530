import { Dialog as DialogPrimitive } from "radix-ui";
import { FileDown, LoaderCircle, Printer, X } from "lucide-react";
import { useEffect, useRef, useState, useSyncExternalStore } from "react";
import { useApp } from "../../data/settings/appContext";
import { pdfPickSavePath, pdfWriteFile } from "../../data/bridge/commands";
import { printPdf } from "../../data/bridge/shell";
import { LoadingIndicator } from "../loading/LoadingIndicator";
import { toast } from "../toast/useToasts";
import { Button } from "../widgets/button";
import { DialogOverlay, DialogPortal } from "../widgets/dialog";
import { drawPdf } from "./pdfPages";
import { closePdfPreview, getPdfPreviewState, subscribePdfPreview } from "./previewStore";

type Action = "print" | "save" | null;
// The pages as the reader shows them: being drawn, the first one drawn, or not to be shown (the
// reader failed, or gave no first page in time). Print and save never wait for them.
type Pages = "drawing" | "drawn" | "unavailable";

// Long enough for the first page of any document on a slow, busy machine; a reader that gives
// none by then is taken as unable to, though a page that comes later is still shown.
const firstPageLimitMs = 30_000;

async function byteList(blob: Blob): Promise<number[]> {
  return Array.from(new Uint8Array(await blob.arrayBuffer()));
}

// The document preview, mounted once at the root: the pages drawn by pdf.js, print through the
// window's native print command, save through the core's dialog and file write.
export function PdfPreviewDialog() {
  const { t } = useApp();
  const state = useSyncExternalStore(subscribePdfPreview, getPdfPreviewState, getPdfPreviewState);
  const [pages, setPages] = useState<Pages>("drawing");
  const [action, setAction] = useState<Action>(null);
  const [pagesHost, setPagesHost] = useState<HTMLDivElement | null>(null);
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const actionRef = useRef<Action>(null);
  const title = state.title || t("preview.title");

  useEffect(() => {
    setPages("drawing");
    setAction(null);
    actionRef.current = null;
  }, [state.objectUrl]);

  useEffect(() => {
    if (!state.open || !state.blob || !pagesHost || !scroller) return;
    pagesHost.replaceChildren();
    const job = drawPdf(state.blob, pagesHost, scroller, () => setPages("drawn"));
    const unavailable = () => setPages((now) => (now === "drawn" ? now : "unavailable"));
    const timer = setTimeout(unavailable, firstPageLimitMs);
    job.done.catch((error) => {
      console.error("No se pudo mostrar el documento.", error);
      pagesHost.replaceChildren();
      unavailable();
    });
    return () => {
      clearTimeout(timer);
      job.cancel();
      pagesHost.replaceChildren();
    };
  }, [state.open, state.blob, state.objectUrl, pagesHost, scroller]);

  const begin = (next: Exclude<Action, null>): boolean => {
    if (actionRef.current) return false;
    actionRef.current = next;
    setAction(next);
    return true;
  };
  const end = () => {
    actionRef.current = null;
    setAction(null);
  };

  const failed = (error: unknown, suggestedFileName: string) => {
    console.error(error);
    toast({ title: t("preview.error"), description: suggestedFileName, variant: "destructive" });
  };

  async function save() {
    const { blob, suggestedFileName } = getPdfPreviewState();
    if (!blob || !begin("save")) return;
    try {
      const path = await pdfPickSavePath(suggestedFileName);
      if (!path) return;
      await pdfWriteFile(path, await byteList(blob));
      toast({ title: t("common.downloadPdf"), description: path });
    } catch (error) {
      failed(error, suggestedFileName);
    } finally {
      end();
    }
  }

  async function print() {
    const { blob, suggestedFileName } = getPdfPreviewState();
    if (!begin("print")) return;
    try {
      if (!blob) throw new Error("Missing preview window");
      const outcome = await printPdf(await byteList(blob), title);
      if (outcome === "printed") toast({ title: t("common.print"), description: t("preview.printHint") });
    } catch (error) {
      failed(error, suggestedFileName);
    } finally {
      end();
    }
  }

  return (
    <DialogPrimitive.Root open={state.open} onOpenChange={(open) => (open ? undefined : closePdfPreview())}>
      <DialogPortal>
        <DialogOverlay />
        <DialogPrimitive.Content
          data-testid="pdf-preview"
          aria-describedby={undefined}
          className="fixed left-1/2 top-1/2 z-50 flex h-[88vh] w-[min(1200px,96vw)] -translate-x-1/2 -translate-y-1/2 flex-col overflow-hidden rounded-[28px] border bg-card/95 shadow-2xl anim-dialog"
        >
          <div className="flex flex-wrap items-center justify-between gap-3 border-b px-6 py-5">
            <div className="min-w-0">
              <DialogPrimitive.Title className="text-[1.25rem] font-semibold">{title}</DialogPrimitive.Title>
              <p className="text-sm text-muted-foreground" data-testid="pdf-preview-status">
                {pages === "drawn" ? t("preview.ready") : pages === "unavailable" ? t("preview.unavailable") : t("preview.loading")}
              </p>
            </div>
            <div className="flex flex-wrap items-center gap-2">
              <Button
                variant="outline"
                className="h-10 rounded-xl"
                disabled={pages === "drawing" || action !== null}
                onClick={() => void print()}
                data-testid="pdf-preview-print"
              >
                {action === "print" ? <LoaderCircle className="animate-spin" /> : <Printer />}
                {t("common.print")}
              </Button>
              <Button
                variant="outline"
                className="h-10 rounded-xl"
                disabled={!state.blob || action !== null}
                onClick={() => void save()}
                data-testid="pdf-preview-save"
              >
                {action === "save" ? <LoaderCircle className="animate-spin" /> : <FileDown />}
                {t("common.downloadPdf")}
              </Button>
              <Button
                variant="ghost"
                size="icon"
                className="h-10 w-10"
                aria-label={t("common.close")}
                onClick={closePdfPreview}
                data-testid="pdf-preview-close"
              >
                <X />
              </Button>
            </div>
          </div>
          <div className="min-h-0 flex-1 p-4 sm:p-5">
            {state.objectUrl || state.blob ? (
              <div
                ref={setScroller}
                className="h-full overflow-auto rounded-[20px] border bg-white shadow-[0_30px_90px_rgba(0,0,0,0.24)]"
                role="document"
                aria-label={title}
                aria-busy={pages === "drawing"}
              >
                {pages === "drawing" ? (
                  <div className="flex h-full items-center justify-center">
                    <LoadingIndicator />
                  </div>
                ) : null}
                {pages === "unavailable" ? (
                  <p className="flex h-full items-center justify-center p-6 text-center text-sm text-muted-foreground">
                    {t("preview.unavailable")}
                  </p>
                ) : null}
                <div ref={setPagesHost} className="flex flex-col gap-3 bg-neutral-200 p-3" data-testid="pdf-preview-pages" />
              </div>
            ) : (
              <div className="flex h-full items-center justify-center rounded-[20px] border border-dashed">
                <LoadingIndicator />
              </div>
            )}
          </div>
        </DialogPrimitive.Content>
      </DialogPortal>
    </DialogPrimitive.Root>
  );
}
