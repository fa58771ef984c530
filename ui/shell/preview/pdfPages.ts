// Shows a PDF's pages with pdf.js. The library and its worker are part of the program's own
// resources and are loaded the first time a preview is shown. Every page gets a placeholder of
// its size at once; a page is drawn into a canvas when it scrolls near the view and its canvas
// is dropped again when it scrolls far away, so a document of hundreds of pages holds only a
// few drawn pages in memory.
import workerUrl from "pdfjs-dist/build/pdf.worker.min.mjs?url";

type PdfJs = typeof import("pdfjs-dist");
type PdfDocument = Awaited<ReturnType<PdfJs["getDocument"]>["promise"]>;
type PdfWorker = InstanceType<PdfJs["PDFWorker"]>;
let pdfjsPromise: Promise<PdfJs> | null = null;
let sharedWorker: PdfWorker | null = null;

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

// One reader worker for the whole run: starting one, and loading its script, for every preview
// cost a small document most of its time to the first page. Each document is still opened and
// closed on its own; closing a document leaves the worker running.
function readerWorker(pdfjs: PdfJs): PdfWorker {
  if (!sharedWorker || sharedWorker.destroyed) sharedWorker = new pdfjs.PDFWorker();
  return sharedWorker;
}

// Loads the reader and starts its worker ahead of the first preview, while the document is
// still being made. Never fails: a reader that cannot load fails again, visibly, in drawPdf.
export function preparePdfReader(): void {
  if (typeof Worker === "undefined" || typeof location === "undefined") return;
  void loadPdfJs()
    .then((pdfjs) => readerWorker(pdfjs).promise)
    .catch(() => undefined);
}

export interface DrawJob {
  cancel(): void;
  done: Promise<void>;
}

// Fills `container` (inside the scrolling `viewport`) with one placeholder per page, as wide as
// the container. Calls onFirstPage once the first page is on screen.
export function drawPdf(blob: Blob, container: HTMLElement, viewport: HTMLElement, onFirstPage: () => void): DrawJob {
  let cancelled = false;
  let destroy: (() => Promise<void>) | null = null;
  let observer: IntersectionObserver | null = null;
  const done = (async () => {
    const [pdfjs, data] = await Promise.all([loadPdfJs(), blob.arrayBuffer()]);
    if (cancelled) return;
    // The document's standard fonts come from the outlines served with the page: asking the
    // system for them can stall the first page for half a minute while the font cache is built.
    // Glyphs are drawn as outlines rather than loaded into the web view as fonts, which took the
    // web view twice as long per page.
    const task = pdfjs.getDocument({
      data: new Uint8Array(data),
      worker: readerWorker(pdfjs),
      isEvalSupported: false,
      useSystemFonts: false,
      disableFontFace: true,
      standardFontDataUrl: new URL("/pdfjs/standard_fonts/", location.href).href,
    });
    destroy = () => task.destroy();
    const document = await task.promise;
    if (cancelled) return;
    const first = await document.getPage(1);
    const size = first.getViewport({ scale: 1 });
    const slots = Array.from({ length: document.numPages }, (_, i) => {
      const slot = window.document.createElement("div");
      slot.className = "pdf-preview-page relative w-full bg-white shadow-sm";
      slot.style.aspectRatio = `${size.width} / ${size.height}`;
      slot.dataset.page = String(i + 1);
      slot.setAttribute("aria-label", `${i + 1} / ${document.numPages}`);
      return slot;
    });
    container.replaceChildren(...slots);
    const pages = new PageDrawer(document, () => cancelled);
    await pages.draw(slots[0]);
    if (cancelled) return;
    onFirstPage();
    observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          const slot = entry.target as HTMLElement;
          if (entry.isIntersecting) pages.draw(slot).catch(() => undefined);
          else pages.drop(slot);
        }
      },
      { root: viewport, rootMargin: "150% 0px" },
    );
    for (const slot of slots) observer.observe(slot);
  })();
  return {
    cancel() {
      cancelled = true;
      observer?.disconnect();
      void destroy?.();
    },
    done,
  };
}

// Draws pages one at a time, in the order asked, skipping pages already drawn or dropped.
class PageDrawer {
  private queue = Promise.resolve();
  private drawn = new Set<HTMLElement>();
  private wanted = new Set<HTMLElement>();

  constructor(
    private readonly document: PdfDocument,
    private readonly cancelled: () => boolean,
  ) {}

  // Settles with this page's own drawing; one page that cannot be drawn does not stop the next.
  draw(slot: HTMLElement): Promise<void> {
    this.wanted.add(slot);
    const drawn = this.queue.then(() => this.drawNow(slot));
    this.queue = drawn.catch((error) => console.error(error));
    return drawn;
  }

  drop(slot: HTMLElement): void {
    this.wanted.delete(slot);
    if (!this.drawn.has(slot)) return;
    this.drawn.delete(slot);
    slot.replaceChildren();
  }

  private async drawNow(slot: HTMLElement): Promise<void> {
    if (this.cancelled() || this.drawn.has(slot) || !this.wanted.has(slot)) return;
    const page = await this.document.getPage(Number(slot.dataset.page));
    const base = page.getViewport({ scale: 1 });
    const width = Math.max(320, slot.clientWidth);
    const viewport = page.getViewport({ scale: (width / base.width) * (window.devicePixelRatio || 1) });
    const canvas = window.document.createElement("canvas");
    canvas.width = Math.floor(viewport.width);
    canvas.height = Math.floor(viewport.height);
    canvas.style.width = "100%";
    canvas.style.height = "100%";
    slot.style.aspectRatio = `${base.width} / ${base.height}`;
    // Drawn in one go ("print" draws exactly what "display" does for our own documents, which
    // carry no annotations or optional layers): "display" yields to the next animation frame
    // every 15 ms, and where the web view hands out frames slowly (no GPU, a busy machine) that
    // stretched one page to many seconds.
    await page.render({ canvas, canvasContext: canvas.getContext("2d")!, viewport, intent: "print" }).promise;
    page.cleanup();
    if (this.cancelled() || !this.wanted.has(slot)) return;
    slot.replaceChildren(canvas);
    this.drawn.add(slot);
  }
}
