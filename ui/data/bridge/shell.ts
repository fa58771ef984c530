// The desktop window's own commands ("plugin:<group>|<command>"), typed. Each resolves with the
// window's answer or rejects with its one text.
import { invoke as bridgeInvoke, listen, onCloseRequested, type Invoke } from "./transport";

// An element with this attribute moves the window when pressed with the primary button and
// dragged, and toggles maximised on a double press (the window's page script does both;
// children without the attribute do not drag).
export const dragRegionAttribute = "data-tessel-drag-region";

export const appWindow = {
  minimize: () => bridgeInvoke<null>("plugin:window|minimize"),
  toggleMaximize: () => bridgeInvoke<null>("plugin:window|toggle_maximize"),
  close: () => bridgeInvoke<null>("plugin:window|close"),
};

export function appVersion(): Promise<string> {
  return bridgeInvoke<string>("plugin:app|version");
}

export interface OpenDialogOptions {
  multiple?: boolean;
  directory?: boolean;
  // The window offers the first filter.
  filters?: readonly { name: string; extensions: readonly string[] }[];
  defaultPath?: string;
}

// Answers the chosen path (a one-item list when `multiple`), or null when the user cancels.
export function openFileDialog(options: OpenDialogOptions): Promise<string | string[] | null> {
  return bridgeInvoke<string | string[] | null>("plugin:dialog|open", { options });
}

// Prints a PDF through the window: the system print dialog, then each page drawn natively.
// Resolves when the dialog has closed; rejects with the window's text when the PDF cannot be
// read or printing fails.
export type PrintOutcome = "printed" | "cancelled";
export function printPdf(bytes: number[], title: string): Promise<PrintOutcome> {
  return bridgeInvoke<PrintOutcome>("plugin:printing|print_pdf", { bytes, title });
}

// A key-value store kept by the window as a JSON file in the application data folder.
export interface KeyValueStore {
  // A missing key reads as undefined.
  get(key: string): Promise<unknown>;
  set(key: string, value: unknown): Promise<void>;
  delete(key: string): Promise<void>;
  // Nothing reaches the file until save().
  save(): Promise<void>;
}

export async function openStore(fileName: string, invoke: Invoke = bridgeInvoke): Promise<KeyValueStore> {
  const rid = await invoke<number>("plugin:store|load", { path: fileName, options: { autoSave: false } });
  return {
    get: async (key) => {
      const answer = await invoke<{ exists: boolean; value: unknown }>("plugin:store|get", { rid, key });
      return answer.exists ? answer.value : undefined;
    },
    set: async (key, value) => {
      await invoke("plugin:store|set", { rid, key, value });
    },
    delete: async (key) => {
      await invoke("plugin:store|delete", { rid, key });
    },
    save: async () => {
      await invoke("plugin:store|save", { rid });
    },
  };
}

// ---- updates ------------------------------------------------------------------------------

// Why this running program cannot put a release in place of its own file: its user may not
// write it (someone else installed it), it was replaced while it ran, or it could not be examined.
export type InstallBlock = "not_writable" | "program_replaced" | "unknown";

// A newer release the window's updater found; `rid` names it in the calls below until released.
// With `installBlocked` set the window downloads and installs nothing.
export interface FoundUpdate {
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  installBlocked?: InstallBlock | null;
}

export type DownloadEvent =
  | { event: "Started"; data: { contentLength?: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished"; data: Record<string, never> };

// Null when the release feed has nothing newer.
export function checkUpdate(): Promise<FoundUpdate | null> {
  return bridgeInvoke<FoundUpdate | null>("plugin:updater|check");
}

let downloadChannel = 0;

// Downloads the update; its events arrive in order (Started, Progress…, Finished) before the
// promise settles. Rejects when the download fails or its signature does not verify.
export async function downloadUpdate(rid: number, onEvent: (event: DownloadEvent) => void): Promise<void> {
  const channel = `updater-download-${rid}-${++downloadChannel}`;
  const stop = await listen<DownloadEvent>(channel, (event) => onEvent(event.payload));
  try {
    await bridgeInvoke<null>("plugin:updater|download", { rid, onEvent: channel });
  } finally {
    await stop().catch(() => undefined);
  }
}

// Puts the downloaded (and verified) program in place of the installed one.
export function installUpdate(rid: number): Promise<void> {
  return bridgeInvoke<null>("plugin:updater|install", { rid }).then(() => undefined);
}

export function releaseResource(rid: number): Promise<void> {
  return bridgeInvoke<null>("plugin:resources|close", { rid }).then(() => undefined);
}

// Ends the program and starts it again (the installed program, after an update).
export function restartApp(): Promise<void> {
  return bridgeInvoke<null>("plugin:process|restart").then(() => undefined);
}

export function destroyWindow(): Promise<void> {
  return bridgeInvoke<null>("plugin:window|destroy").then(() => undefined);
}

export { onCloseRequested };
