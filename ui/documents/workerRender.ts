import { getCurrentLocale } from "../data/text/i18n";
import type { DocumentKind } from "./documentKinds";
import { planRender, type RenderTrial } from "./renderLimits";
import type { RenderReply, RenderRequest } from "./renderService";

// The page's side of the render worker. Documents are rendered one at a time in one worker,
// started with the first document and kept while it serves. Each render has a time limit: a
// render that fails, crashes or runs past its limit is answered with an error and its worker is
// stopped, so the next document starts on a fresh one and never waits behind a stuck layout.
// Only where no worker can start at all (outside a browser, or the worker's script fails to
// load) are documents rendered on the page's thread instead.

export class RenderTimeoutError extends Error {
  constructor(limitMs: number) {
    super(`El documento no terminó de generarse en ${Math.round(limitMs / 1000)} s.`);
    this.name = "RenderTimeoutError";
  }
}

interface Job {
  kind: DocumentKind;
  props: object;
  resolve: (blob: Blob | null) => void;
  reject: (error: Error) => void;
}

type Started = { worker: Worker } | { unavailable: true };

const queue: Job[] = [];
let running = false;
let current: Worker | null = null;
let unavailable = false;
let nextId = 1;

function stop(worker: Worker): void {
  worker.terminate();
  if (current === worker) current = null;
}

// Resolves once the worker listens, or with `unavailable` when it cannot run here. A worker
// that is still loading when the render's limit passes is stopped by the caller.
function startWorker(): { started: Promise<Started>; worker: Worker | null } {
  if (typeof Worker === "undefined") return { started: Promise.resolve({ unavailable: true }), worker: null };
  let worker: Worker;
  try {
    worker = new Worker(new URL("./renderWorker.ts", import.meta.url), { type: "module" });
  } catch (error) {
    console.warn("Los documentos se generan sin proceso auxiliar.", error);
    return { started: Promise.resolve({ unavailable: true }), worker: null };
  }
  const started = new Promise<Started>((resolve) => {
    worker.onmessage = (event: MessageEvent<RenderReply | { ready: true }>) => {
      if ("ready" in event.data) resolve({ worker });
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      console.warn("El proceso auxiliar de documentos no pudo arrancar.", event.message);
      worker.terminate();
      resolve({ unavailable: true });
    };
  });
  return { started, worker };
}

function runOn(worker: Worker, job: Job, trial: RenderTrial | undefined): Promise<Blob> {
  const id = nextId++;
  return new Promise<Blob>((resolve, reject) => {
    worker.onmessage = (event: MessageEvent<RenderReply | { ready: true }>) => {
      const data = event.data;
      if ("ready" in data || data.id !== id) return;
      if (data.ok) resolve(data.blob);
      else reject(new Error(data.error));
    };
    worker.onerror = (event) => {
      event.preventDefault?.();
      reject(new Error(event.message || "El proceso auxiliar de documentos falló."));
    };
    const request: RenderRequest = { id, kind: job.kind, props: job.props, locale: getCurrentLocale() };
    if (trial) request.trial = trial;
    worker.postMessage(request);
  });
}

// One job from the queue: its limit covers starting the worker, when one must start, and the
// render itself.
async function runJob(job: Job): Promise<void> {
  const { limitMs, trial } = planRender(job.props);
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<"expired">((resolve) => {
    timer = setTimeout(() => resolve("expired"), limitMs);
  });
  let worker = current;
  try {
    if (!worker) {
      const start = startWorker();
      const started = await Promise.race([start.started, expired]);
      if (started === "expired") {
        if (start.worker) start.worker.terminate();
        throw new RenderTimeoutError(limitMs);
      }
      if ("unavailable" in started) {
        unavailable = true;
        job.resolve(null);
        return;
      }
      worker = current = started.worker;
    }
    const outcome = await Promise.race([runOn(worker, job, trial), expired]);
    if (outcome === "expired") throw new RenderTimeoutError(limitMs);
    job.resolve(outcome);
  } catch (error) {
    // Whatever went wrong may have left the worker's engine in a broken state (or spinning):
    // the next document gets a new one.
    if (worker) stop(worker);
    job.reject(error instanceof Error ? error : new Error(String(error)));
  } finally {
    clearTimeout(timer);
  }
}

async function pump(): Promise<void> {
  if (running) return;
  running = true;
  try {
    for (let job = queue.shift(); job; job = queue.shift()) {
      if (unavailable) job.resolve(null);
      else await runJob(job);
    }
  } finally {
    running = false;
  }
}

// Resolves to the PDF, or to null when documents must be rendered on the page's thread;
// rejects when the render failed or ran past its limit.
export function renderInWorker(kind: DocumentKind, props: object): Promise<Blob | null> {
  if (unavailable) return Promise.resolve(null);
  return new Promise<Blob | null>((resolve, reject) => {
    queue.push({ kind, props, resolve, reject });
    void pump();
  });
}
