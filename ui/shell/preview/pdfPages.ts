// Draws a PDF's pages into canvases with pdf.js. The library and its worker are part of the
// program's own resources and are loaded the first time a preview is shown.
import workerUrl from "pdfjs-dist/build/pdf.worker.min.mjs?url";

type PdfJs = typeof import("pdfjs-dist");
let pdfjsPromise: Promise<PdfJs> | null = null;

function loadPdfJs(): Promise<PdfJs> {
  pdfjsPromise ??= import("pdfjs-dist")
    .then((pdfjs) => {
      pdfjs.GlobalWorkerOptions.workerSrc = new URL(workerUrl, location.href).href;
      return pdfjs;
    })
    .catch((error) => {
      pdfjsPromise = null;
      throw error;
    });
  return pdfjsPromise;
}

export interface DrawJob {
  cancel(): void;
  done: Promise<void>;
}

// Appends one canvas per page to `container`, in order, each as wide as the container. Calls
// onFirstPage once the first page is on screen.
export function drawPdf(blob: Blob, container: HTMLElement, onFirstPage: () => void): DrawJob {
  let cancelled = false;
  let destroy: (() => Promise<void>) | null = null;
  const done = (async () => {
    const [pdfjs, data] = await Promise.all([loadPdfJs(), blob.arrayBuffer()]);
    if (cancelled) return;
    const task = pdfjs.getDocument({ data: new Uint8Array(data), isEvalSupported: false });
    destroy = () => task.destroy();
    const document = await task.promise;
    const width = Math.max(320, container.clientWidth);
    const scale = window.devicePixelRatio || 1;
    for (let number = 1; number <= document.numPages && !cancelled; number += 1) {
      const page = await document.getPage(number);
      const base = page.getViewport({ scale: 1 });
      const viewport = page.getViewport({ scale: (width / base.width) * scale });
      const canvas = window.document.createElement("canvas");
      canvas.width = Math.floor(viewport.width);
      canvas.height = Math.floor(viewport.height);
      canvas.style.width = "100%";
      canvas.className = "pdf-preview-page";
      canvas.dataset.page = String(number);
      canvas.setAttribute("aria-label", `${number} / ${document.numPages}`);
      await page.render({ canvas, canvasContext: canvas.getContext("2d")!, viewport }).promise;
      if (cancelled) return;
      container.appendChild(canvas);
      if (number === 1) onFirstPage();
      page.cleanup();
    }
  })();
  return {
    cancel() {
      cancelled = true;
      void destroy?.();
    },
    done,
  };
}
