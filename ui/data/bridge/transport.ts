// The one place where the data layer reaches the desktop shell's page bridge.

export type Invoke = <T>(cmd: string, args?: Record<string, unknown>) => Promise<T>;

interface ShellBridge {
  invoke?: (cmd: string, args?: Record<string, unknown>) => Promise<unknown>;
  convertFileSrc?: (path: string) => string;
}

function shellBridge(): ShellBridge | undefined {
  if (typeof window === "undefined") return undefined;
  return (window as unknown as { __TESSEL__?: ShellBridge }).__TESSEL__;
}

export const invoke: Invoke = <T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> => {
  const bridge = shellBridge();
  if (!bridge?.invoke) return Promise.reject(`Command ${cmd} not available outside the desktop shell`);
  return bridge.invoke(cmd, args) as Promise<T>;
};

// True inside the desktop shell when it can turn a local file path into a URL the page may load.
export function hasAssetUrls(): boolean {
  const bridge = shellBridge();
  return typeof bridge?.invoke === "function" && typeof bridge.convertFileSrc === "function";
}

export function assetUrl(path: string): string {
  const convert = shellBridge()?.convertFileSrc;
  return convert ? convert(path) : path;
}
