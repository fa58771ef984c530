// Runs the real core's commands through the test driver, one JSON call per line, so the data
// layer can be checked end to end without a window.
import { spawn, spawnSync, type ChildProcessWithoutNullStreams } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Invoke } from "../bridge/transport";

export const driverPath =
  process.env.TESSEL_DRIVER ?? path.resolve(import.meta.dirname, "../../../build/tests/tessel-driver");

// True once the built driver answers the workspace commands these checks use (a build made
// before the session commands existed answers that they are missing).
export function driverAnswersCommands(): boolean {
  if (!existsSync(driverPath)) return false;
  const home = mkdtempSync(path.join(tmpdir(), "tessel-driver-probe-"));
  try {
    const empty = { clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] };
    const calls = [
      { cmd: "workspace_bootstrap", args: {} },
      { cmd: "workspace_save_schema", args: { schema: { schemaVersion: 1, data: empty } } },
    ];
    const probe = spawnSync(driverPath, [], {
      input: calls.map((c) => `${JSON.stringify(c)}\n`).join(""),
      env: { ...process.env, XDG_DATA_HOME: home },
      encoding: "utf8",
      timeout: 20_000,
    });
    const lines = (probe.stdout ?? "").split("\n").filter(Boolean);
    return lines.length === calls.length && lines.every((l) => !/no commands yet|not found|not available/.test(l));
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

export interface Driver {
  invoke: Invoke;
  // Ends the driver the way the window closes: the lock is given back.
  close(): Promise<void>;
}

export function startDriver(dataHome: string): Driver {
  const child: ChildProcessWithoutNullStreams = spawn(driverPath, [], {
    env: { ...process.env, XDG_DATA_HOME: dataHome },
  });
  const pending: { resolve: (v: unknown) => void; reject: (e: unknown) => void }[] = [];
  let buffer = "";
  child.stdout.setEncoding("utf8");
  child.stdout.on("data", (chunk: string) => {
    buffer += chunk;
    let end: number;
    while ((end = buffer.indexOf("\n")) >= 0) {
      const lineText = buffer.slice(0, end);
      buffer = buffer.slice(end + 1);
      const waiter = pending.shift();
      if (!waiter) continue;
      const answer = JSON.parse(lineText) as { ok?: unknown; err?: string };
      if (Object.hasOwn(answer, "err")) waiter.reject(answer.err);
      else waiter.resolve(answer.ok);
    }
  });
  const exited = new Promise<void>((resolve) => child.on("close", () => resolve()));
  child.on("close", () => {
    for (const waiter of pending.splice(0)) waiter.reject("driver ended");
  });

  const invoke = (<T>(cmd: string, args: Record<string, unknown> = {}) =>
    new Promise<T>((resolve, reject) => {
      pending.push({ resolve: resolve as (v: unknown) => void, reject });
      child.stdin.write(`${JSON.stringify({ cmd, args })}\n`);
    })) as Invoke;

  return {
    invoke,
    close() {
      child.stdin.end();
      return exited;
    },
  };
}
