import { getCurrentLocale } from "../data/text/i18n";
import type { DocumentKind } from "./documentKinds";
import type { RenderReply, RenderRequest } from "./renderService";

// The page's side of the render worker: one worker for the run, started with the first
// document. Where no worker can start (outside a browser, or the worker fails to load) the
// documents are rendered on the page's thread instead.

type Pending = { resolve: (blob: Blob) => void; reject: (error: Error) => void };

let worker: Promise<Worker | null> | null = null;
const pending = new Map<number, Pending>();
let nextId = 1;

function startWorker(): Promise<Worker | null> {
  if (typeof Worker === "undefined") return Promise.resolve(null);
  return new Promise((resolve) => {
    let instance: Worker;
    try {
      instance = new Worker(new URL("./renderWorker.ts", import.meta.url), { type: "module" });
    } catch (error) {
      console.warn("Los documentos se generan sin proceso auxiliar.", error);
      resolve(null);
      return;
    }
    let ready = false;
    instance.onmessage = (event: MessageEvent<RenderReply | { ready: true }>) => {
      const data = event.data;
      if ("ready" in data) {
        ready = true;
        resolve(instance);
        return;
      }
      const waiting = pending.get(data.id);
      if (!waiting) return;
      pending.delete(data.id);
      if (data.ok) waiting.resolve(data.blob);
      else waiting.reject(new Error(data.error));
    };
    instance.onerror = (event) => {
      console.warn("El proceso auxiliar de documentos falló.", event.message);
      if (!ready) {
        resolve(null);
        instance.terminate();
        return;
      }
      // A crash mid-render fails the documents in flight; the next one starts a new worker.
      for (const [, waiting] of pending) waiting.reject(new Error(event.message || "render worker failed"));
      pending.clear();
      instance.terminate();
      worker = null;
    };
  });
}

// Resolves to the PDF, or to null when documents must be rendered on the page's thread.
export async function renderInWorker(kind: DocumentKind, props: object): Promise<Blob | null> {
  worker ??= startWorker();
  const instance = await worker;
  if (!instance) return null;
  const id = nextId++;
  return new Promise<Blob>((resolve, reject) => {
    pending.set(id, { resolve, reject });
    instance.postMessage({ id, kind, props, locale: getCurrentLocale() } satisfies RenderRequest);
  });
}
