// A stand-in for the desktop window's page bridge in the interface's unit tests: an in-memory
// settings.json behind the store commands, answered in the window's own forms, and scripted
// answers for every other command. The browser tests run the same views against the real
// window and core.

type Answer = unknown | ((args: Record<string, unknown>) => unknown);

export interface FakeShell {
  calls: { cmd: string; args: Record<string, unknown> }[];
  settingsFile: Record<string, unknown>;
  // Answers `cmd` with the value (or the function's result) from now on.
  answer(cmd: string, value: Answer): void;
  // Rejects `cmd` with the text from now on.
  reject(cmd: string, text: string): void;
  // Holds the answers of `cmd` until `release` is called.
  hold(cmd: string): { release(): void };
  uninstall(): void;
}

// The fake window in front of an in-memory core: the core's commands go to `core`, the window's
// own (the settings store) to the fake shell.
export function installFakeWindow(
  core: { invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown> },
  settings?: Record<string, unknown>,
): FakeShell {
  const shell = installFakeShell(settings);
  const host = window as unknown as { __TESSEL__: { invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown> } };
  const shellInvoke = host.__TESSEL__.invoke;
  host.__TESSEL__ = { invoke: (cmd, args) => (cmd.startsWith("plugin:") ? shellInvoke(cmd, args) : core.invoke(cmd, args)) };
  return shell;
}

export function installFakeShell(settings?: Record<string, unknown>): FakeShell {
  const calls: FakeShell["calls"] = [];
  const settingsFile: Record<string, unknown> = settings ? { settings: structuredClone(settings) } : {};
  const answers = new Map<string, { ok: boolean; value: Answer }>();
  const holds = new Map<string, Promise<void>>();

  const store = (cmd: string, args: Record<string, unknown>): unknown => {
    const key = String(args.key);
    switch (cmd) {
      case "plugin:store|load":
        return 1;
      case "plugin:store|get":
        return Object.hasOwn(settingsFile, key)
          ? { exists: true, value: structuredClone(settingsFile[key]) }
          : { exists: false, value: null };
      case "plugin:store|set":
        settingsFile[key] = structuredClone(args.value);
        return null;
      case "plugin:store|delete": {
        const existed = Object.hasOwn(settingsFile, key);
        delete settingsFile[key];
        return existed;
      }
      case "plugin:store|save":
        return null;
      default:
        throw `Command ${cmd} not supported`;
    }
  };

  const invoke = async (cmd: string, args: Record<string, unknown> = {}) => {
    calls.push({ cmd, args: structuredClone(args) });
    const held = holds.get(cmd);
    if (held) await held;
    const scripted = answers.get(cmd);
    if (!scripted && cmd.startsWith("plugin:store|")) return store(cmd, args);
    if (!scripted) throw `Command ${cmd} not found`;
    const value = typeof scripted.value === "function" ? (scripted.value as (a: Record<string, unknown>) => unknown)(args) : scripted.value;
    if (!scripted.ok) throw value;
    return structuredClone(value);
  };

  const host = window as unknown as { __TESSEL__?: unknown };
  host.__TESSEL__ = { invoke };

  return {
    calls,
    settingsFile,
    answer: (cmd, value) => answers.set(cmd, { ok: true, value }),
    reject: (cmd, text) => answers.set(cmd, { ok: false, value: text }),
    hold(cmd) {
      let release!: () => void;
      holds.set(cmd, new Promise<void>((resolve) => (release = resolve)));
      return {
        release: () => {
          holds.delete(cmd);
          release();
        },
      };
    },
    uninstall: () => {
      delete host.__TESSEL__;
    },
  };
}

export const okSnapshot = (path = "/datos/taller.tessel", statusMessage = "OK") => ({
  config: { dbPath: path },
  currentDbPath: path,
  status: "ok",
  statusMessage,
  lockInfo: null,
  schema: { schemaVersion: 1, data: { clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] } },
});

export const failedSnapshot = (status: string, statusMessage: string | null, path = "/datos/taller.tessel") => ({
  config: { dbPath: path },
  currentDbPath: path,
  status,
  statusMessage,
  lockInfo: null,
  schema: null,
});
