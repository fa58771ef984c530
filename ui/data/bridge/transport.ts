// The one place that reaches the desktop window's page bridge. The window installs
// `window.__TESSEL__` in the top frame before any page script runs; outside it (a plain browser,
// tests under jsdom) it is absent and every call rejects with one text.
//
// invoke(cmd, args) is one command call: the core's commands ("workspace_bootstrap", …) and the
// window's own ("plugin:<group>|<command>") answer their JSON value or reject with one text.
// `argsText`, where given, is the JSON text of `args` already made, in parts, sent in its
// place: texts, and UTF-8 bytes a caller keeps to send again without converting them.
// listen, emit and onCloseRequested carry the events the window and the page send each other.

export type CallText = readonly (string | Uint8Array)[];

export type Invoke = <T>(cmd: string, args?: Record<string, unknown>, argsText?: CallText) => Promise<T>;

export type ShellEvent<T = unknown> = { event: string; id: number; payload: T };
export type Unlisten = () => Promise<void>;
export type CloseRequest = { preventDefault(): void };

export interface ShellBridge {
  invoke(cmd: string, args?: Record<string, unknown>, argsText?: CallText): Promise<unknown>;
  listen(event: string, handler: (event: ShellEvent) => void | Promise<void>): Promise<Unlisten>;
  emit(event: string, payload?: unknown): Promise<void>;
  // Every request to close the window reaches `handler` first; unless it calls
  // preventDefault() the window is then destroyed and the program ends.
  onCloseRequested(handler: (request: CloseRequest) => void | Promise<void>): Promise<Unlisten>;
  // Turns a local file path into a URL the page may load, where the window offers it.
  convertFileSrc?(path: string): string;
}

declare global {
  interface Window {
    __TESSEL__?: ShellBridge;
  }
}

function shellBridge(): ShellBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__TESSEL__;
}

export const invoke: Invoke = <T>(cmd: string, args: Record<string, unknown> = {}, argsText?: CallText): Promise<T> => {
  const bridge = shellBridge();
  if (!bridge) return Promise.reject(`Command ${cmd} not available outside the desktop shell`);
  return (argsText === undefined ? bridge.invoke(cmd, args) : bridge.invoke(cmd, args, argsText)) as Promise<T>;
};

// True inside the desktop window when it can turn a local file path into a URL the page may load.
export function isDesktopShell(): boolean {
  const bridge = shellBridge();
  return typeof bridge?.invoke === "function" && typeof bridge.convertFileSrc === "function";
}

export function assetUrl(path: string): string {
  const convert = shellBridge()?.convertFileSrc;
  return convert ? convert(path) : path;
}

// Runs `handler` for every emission of `event`; resolves with the function that stops it.
export function listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<Unlisten> {
  const bridge = shellBridge();
  if (!bridge) return Promise.reject(`Event ${event} not available outside the desktop shell`);
  return bridge.listen(event, handler as (event: ShellEvent) => void);
}

// Every request to close the window reaches `handler` first; a request it does not hold
// (preventDefault) closes the window.
export function onCloseRequested(handler: (request: CloseRequest) => void | Promise<void>): Promise<Unlisten> {
  const bridge = shellBridge();
  if (!bridge) return Promise.reject("Close requests not available outside the desktop shell");
  return bridge.onCloseRequested(handler);
}
