// The page's way to the desktop shell. The shell installs `window.__TESSEL__` in the top frame
// before any page script runs; outside the shell (a plain browser, tests under jsdom) it is
// absent and every call rejects with `notInShell`.
//
//  - invoke(cmd, args): one command call. The core's commands ("workspace_bootstrap", …) and the
//    shell's ("plugin:<group>|<command>") answer their JSON value, or reject with one text.
//  - listen(event, handler) / onCloseRequested(handler): events the shell sends to the page.
//  - The shell's own groups are wrapped below (window, app, store, dialog, process); the
//    updater joins when the self-update service exists.
//  - Drag regions: an element with the attribute `data-tessel-drag-region` moves the window when
//    pressed with the primary button and dragged, and toggles maximised on a double press
//    (handled by the shell's script; children without the attribute do not drag).

export type ShellEvent<T = unknown> = { event: string; id: number; payload: T };
export type Unlisten = () => Promise<void>;
export type CloseRequest = { preventDefault(): void };

interface ShellBridge {
  invoke(cmd: string, args?: object): Promise<unknown>;
  listen(event: string, handler: (event: ShellEvent) => void | Promise<void>): Promise<Unlisten>;
  emit(event: string, payload?: unknown): Promise<void>;
  onCloseRequested(handler: (request: CloseRequest) => void | Promise<void>): Promise<Unlisten>;
}

declare global {
  interface Window {
    __TESSEL__?: ShellBridge;
  }
}

export const notInShell = "the desktop shell is not available";

export const dragRegionAttribute = "data-tessel-drag-region";

function shell(): ShellBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__TESSEL__;
}

export function isDesktopShell(): boolean {
  return shell() !== undefined;
}

export function invoke<T>(cmd: string, args?: object): Promise<T> {
  const bridge = shell();
  if (!bridge) return Promise.reject(notInShell);
  return bridge.invoke(cmd, args ?? {}) as Promise<T>;
}

export function listen<T>(event: string, handler: (event: ShellEvent<T>) => void | Promise<void>): Promise<Unlisten> {
  const bridge = shell();
  if (!bridge) return Promise.reject(notInShell);
  return bridge.listen(event, handler as (event: ShellEvent) => void | Promise<void>);
}

// Every request to close the window (title bar or window manager) reaches `handler` first;
// unless it calls preventDefault() the window is then destroyed and the program ends.
export function onCloseRequested(handler: (request: CloseRequest) => void | Promise<void>): Promise<Unlisten> {
  const bridge = shell();
  if (!bridge) return Promise.reject(notInShell);
  return bridge.onCloseRequested(handler);
}

export const appWindow = {
  minimize: () => invoke<null>("plugin:window|minimize"),
  toggleMaximize: () => invoke<null>("plugin:window|toggle_maximize"),
  close: () => invoke<null>("plugin:window|close"),
  destroy: () => invoke<null>("plugin:window|destroy"),
  startDragging: () => invoke<null>("plugin:window|start_dragging"),
  isMaximized: () => invoke<boolean>("plugin:window|is_maximized"),
};

export const app = {
  version: () => invoke<string>("plugin:app|version"),
  name: () => invoke<string>("plugin:app|name"),
  identifier: () => invoke<string>("plugin:app|identifier"),
};

export const processControl = {
  exit: (code = 0) => invoke<null>("plugin:process|exit", { code }),
  restart: () => invoke<null>("plugin:process|restart"),
};

// Prints a PDF through the window: the system print dialog, then each page drawn natively.
// Resolves when the dialog has closed; rejects with the window's text when the PDF cannot be
// read or printing fails.
export type PrintOutcome = "printed" | "cancelled";
export function printPdf(bytes: number[], title: string): Promise<PrintOutcome> {
  return invoke<PrintOutcome>("plugin:printing|print_pdf", { bytes, title });
}

export type DialogFilter = { name: string; extensions: string[] };
export type OpenDialogOptions = { filters?: DialogFilter[]; defaultPath?: string; directory?: boolean; title?: string };

// Answers the chosen path, or null when the user cancels.
export function openFileDialog(options: OpenDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>("plugin:dialog|open", { options });
}

// A key-value store kept as a JSON file in the application data folder (`settings.json`).
// Nothing is written until save().
export class ShellStore {
  private constructor(private readonly rid: number) {}

  static async load(path: string): Promise<ShellStore> {
    return new ShellStore(await invoke<number>("plugin:store|load", { path }));
  }

  async get<T>(key: string): Promise<T | undefined> {
    const answer = await invoke<{ exists: boolean; value: T }>("plugin:store|get", { rid: this.rid, key });
    return answer.exists ? answer.value : undefined;
  }

  async set(key: string, value: unknown): Promise<void> {
    await invoke<null>("plugin:store|set", { rid: this.rid, key, value });
  }

  async delete(key: string): Promise<boolean> {
    return invoke<boolean>("plugin:store|delete", { rid: this.rid, key });
  }

  async save(): Promise<void> {
    await invoke<null>("plugin:store|save", { rid: this.rid });
  }
}
