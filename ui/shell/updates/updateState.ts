import { useSyncExternalStore } from "react";
import * as shell from "../../data/bridge/shell";
import type { DownloadEvent, FoundUpdate, InstallBlock } from "../../data/bridge/shell";
import type { CloseRequest, Unlisten } from "../../data/bridge/transport";

// The update flow of one run: one check right after start, a background download of a newer
// version, and its install either when the window closes or at once from the banner.

export type UpdateStatus =
  | "idle"
  | "checking"
  | "up_to_date"
  | "available"
  | "downloading"
  | "downloaded"
  | "installing"
  | "error";

export interface UpdateState {
  enabled: boolean;
  checked: boolean;
  checkedAt: string | null;
  status: UpdateStatus;
  available: boolean;
  currentVersion: string | null;
  version: string | null;
  publishedAt: string | null;
  notes: string | null;
  downloadedBytes: number;
  totalBytes: number | null;
  progressPercent: number | null;
  progressVisible: boolean;
  readyToInstall: boolean;
  errorMessage: string | null;
  // Set when this program cannot install the release it was offered (see InstallBlock).
  installBlocked: InstallBlock | null;
}

// What the store needs of the window; the tests hand in their own.
export interface UpdaterPlatform {
  check(): Promise<FoundUpdate | null>;
  download(rid: number, onEvent: (event: DownloadEvent) => void): Promise<void>;
  install(rid: number): Promise<void>;
  release(rid: number): Promise<void>;
  restart(): Promise<void>;
  destroyWindow(): Promise<void>;
  onCloseRequested(handler: (request: CloseRequest) => void | Promise<void>): Promise<Unlisten>;
}

const windowPlatform: UpdaterPlatform = {
  check: shell.checkUpdate,
  download: shell.downloadUpdate,
  install: shell.installUpdate,
  release: shell.releaseResource,
  restart: shell.restartApp,
  destroyWindow: shell.destroyWindow,
  onCloseRequested: shell.onCloseRequested,
};

const initialState: UpdateState = {
  enabled: false,
  checked: false,
  checkedAt: null,
  status: "idle",
  available: false,
  currentVersion: null,
  version: null,
  publishedAt: null,
  notes: null,
  downloadedBytes: 0,
  totalBytes: null,
  progressPercent: null,
  progressVisible: false,
  readyToInstall: false,
  errorMessage: null,
  installBlocked: null,
};

const progressDelayMs = 3000;

let platform: UpdaterPlatform = windowPlatform;
let state: UpdateState = initialState;
const listeners = new Set<() => void>();
let pending: FoundUpdate | null = null;
let runningCheck: Promise<UpdateState> | null = null;
let runningDownload: Promise<void> | null = null;
let closeHandler: Promise<void> | null = null;
let progressTimer: ReturnType<typeof setTimeout> | null = null;
let installing = false;
// A failed install at close is tried once per close attempt; after a failure the next close
// request closes the window, so a broken install can never keep the program from ending.
let closeInstallFailed = false;

function notify() {
  for (const listener of [...listeners]) {
    try {
      listener();
    } catch (error) {
      console.error("updater listener error", error);
    }
  }
}

function replaceState(fields: Partial<UpdateState>) {
  state = { ...initialState, ...fields };
  notify();
}

function mergeState(fields: Partial<UpdateState>) {
  state = { ...state, ...fields };
  notify();
}

function stopProgressTimer() {
  if (progressTimer !== null) clearTimeout(progressTimer);
  progressTimer = null;
}

async function releasePending() {
  const update = pending;
  pending = null;
  if (!update) return;
  try {
    await platform.release(update.rid);
  } catch (error) {
    console.error("No se pudo cerrar el recurso del updater.", error);
  }
}

export function getUpdateState(): UpdateState {
  return state;
}

export function subscribeUpdateState(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useUpdateState(): UpdateState {
  return useSyncExternalStore(subscribeUpdateState, getUpdateState, getUpdateState);
}

export function checkForUpdates(): Promise<UpdateState> {
  if (state.checked) return Promise.resolve(state);
  if (runningCheck) return runningCheck;
  runningCheck = (async () => {
    try {
      mergeState({ enabled: true, status: "checking", errorMessage: null });
      const update = await platform.check();
      const checkedAt = new Date().toISOString();
      if (!update) {
        replaceState({ enabled: true, checked: true, checkedAt, status: "up_to_date" });
        return state;
      }
      await releasePending();
      const found = {
        enabled: true,
        checked: true,
        checkedAt,
        status: "available" as const,
        available: true,
        currentVersion: update.currentVersion,
        version: update.version,
        publishedAt: update.date ?? null,
        notes: update.body ?? null,
      };
      if (update.installBlocked) {
        // A release this program cannot put in place is neither downloaded nor awaited at close.
        pending = update;
        await releasePending();
        replaceState({ ...found, installBlocked: update.installBlocked });
        return state;
      }
      pending = update;
      await installUpdateOnClose();
      replaceState(found);
      const answered = state;
      downloadUpdate().catch((error) => console.error("No se pudo descargar la actualización disponible.", error));
      return answered;
    } catch (error) {
      console.error("No se pudieron comprobar actualizaciones.", error);
      replaceState({
        enabled: true,
        checked: true,
        checkedAt: new Date().toISOString(),
        status: "error",
        errorMessage: "No se pudieron comprobar actualizaciones.",
      });
      return state;
    } finally {
      runningCheck = null;
    }
  })();
  return runningCheck;
}

function onDownloadEvent(event: DownloadEvent) {
  if (event.event === "Started") {
    const length = event.data.contentLength;
    const total = typeof length === "number" ? length : null;
    mergeState({
      status: "downloading",
      downloadedBytes: 0,
      totalBytes: total,
      progressPercent: total ? 0 : null,
      readyToInstall: false,
      errorMessage: null,
    });
    stopProgressTimer();
    progressTimer = setTimeout(() => {
      progressTimer = null;
      mergeState({ progressVisible: true });
    }, progressDelayMs);
  } else if (event.event === "Progress") {
    const downloaded = state.downloadedBytes + event.data.chunkLength;
    const total = state.totalBytes;
    const percent = total !== null && total > 0 ? Math.min(100, Math.max(0, Math.round((downloaded / total) * 100))) : null;
    mergeState({ status: "downloading", downloadedBytes: downloaded, progressPercent: percent });
  } else if (event.event === "Finished") {
    stopProgressTimer();
    mergeState({ status: "downloaded", progressVisible: false, readyToInstall: true, progressPercent: 100 });
  }
}

export function downloadUpdate(): Promise<void> {
  if (!pending || state.readyToInstall) return Promise.resolve();
  if (runningDownload) return runningDownload;
  const update = pending;
  runningDownload = (async () => {
    try {
      await platform.download(update.rid, onDownloadEvent);
    } catch (error) {
      stopProgressTimer();
      mergeState({
        status: "available",
        progressVisible: false,
        errorMessage: "No se pudo descargar la actualización en segundo plano.",
      });
      throw error;
    } finally {
      runningDownload = null;
    }
  })();
  return runningDownload;
}

async function onClose(request: CloseRequest) {
  if (installing || !pending) return;
  if (!state.readyToInstall || state.status === "installing") return;
  if (closeInstallFailed) return;
  request.preventDefault();
  installing = true;
  mergeState({ status: "installing", progressVisible: false, errorMessage: null });
  try {
    await platform.install(pending.rid);
    await releasePending();
    await platform.destroyWindow();
  } catch (error) {
    console.error("No se pudo instalar la actualización al cerrar.", error);
    installing = false;
    closeInstallFailed = true;
    mergeState({ status: "downloaded", errorMessage: "No se pudo instalar la actualización al cerrar la app." });
  }
}

export function installUpdateOnClose(): Promise<void> {
  if (!closeHandler) {
    closeHandler = platform.onCloseRequested(onClose).then(() => undefined);
    closeHandler.catch(() => {
      closeHandler = null;
    });
  }
  return closeHandler;
}

export async function installUpdateNow(): Promise<void> {
  if (!pending) return;
  mergeState({ status: "installing", progressVisible: true, errorMessage: null });
  try {
    if (!state.readyToInstall) await (runningDownload ?? downloadUpdate());
    installing = true;
    const update = pending;
    if (!update) throw new Error("no pending update");
    await platform.install(update.rid);
    await releasePending();
    await platform.restart();
  } catch (error) {
    console.error("No se pudo instalar la actualización.", error);
    installing = false;
    mergeState({
      status: state.readyToInstall ? "downloaded" : "available",
      errorMessage: "No se pudo instalar la actualización.",
    });
    throw error;
  } finally {
    stopProgressTimer();
  }
}

export function formatBytes(bytes: number): string {
  const units = ["KB", "MB", "GB"];
  if (bytes < 1024) return `${Math.trunc(bytes)} B`;
  let value = bytes / 1024;
  let unit = 0;
  while (unit < units.length - 1 && value >= 1024) {
    value /= 1024;
    unit += 1;
  }
  return `${value.toFixed(1)} ${units[unit]}`;
}

// For the tests: a fresh run against the given platform.
export function resetUpdateStoreForTests(next: UpdaterPlatform) {
  stopProgressTimer();
  platform = next;
  state = initialState;
  pending = null;
  runningCheck = null;
  runningDownload = null;
  closeHandler = null;
  installing = false;
  closeInstallFailed = false;
}
