// Runs the real core's commands through the test driver, one JSON call per line, so the data
// layer can be checked end to end without a window.
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import type { CallText, Invoke } from "../bridge/transport";

export const driverPath =
  process.env.TESSEL_DRIVER ?? path.resolve(import.meta.dirname, "../../../build/tests/tessel-driver");

export interface Driver {
  invoke: Invoke;
  // Ends the driver the way the window closes: the lock is given back.
  close(): Promise<void>;
}

// `env` is laid over the test's own environment.
export function startDriver(dataHome: string, env: Record<string, string> = {}): Driver {
  if (!existsSync(driverPath)) throw new Error(`the test driver is not built: ${driverPath} (scripts/build.sh builds it)`);
  const child: ChildProcessWithoutNullStreams = spawn(driverPath, [], {
    env: { ...process.env, XDG_DATA_HOME: dataHome, ...env },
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
      // The window's own answer form: {ok: true, value} or {ok: false, error}.
      const answer = JSON.parse(lineText) as { ok: boolean; value?: unknown; error?: string };
      if (answer.ok) waiter.resolve(answer.value);
      else waiter.reject(answer.error);
    }
  });
  const exited = new Promise<void>((resolve) => child.on("close", () => resolve()));
  child.on("close", () => {
    for (const waiter of pending.splice(0)) waiter.reject("driver ended");
  });

  // A call's ready-made text of its arguments goes as it is, as the window's bridge sends it.
  const invoke = (<T>(cmd: string, args: Record<string, unknown> = {}, argsText?: CallText) =>
    new Promise<T>((resolve, reject) => {
      pending.push({ resolve: resolve as (v: unknown) => void, reject });
      if (argsText === undefined) {
        child.stdin.write(`${JSON.stringify({ cmd, args })}\n`);
        return;
      }
      child.stdin.write(Buffer.concat([`{"cmd":${JSON.stringify(cmd)},"args":`, ...argsText, "}\n"].map((p) => Buffer.from(p))));
    })) as Invoke;

  return {
    invoke,
    close() {
      child.stdin.end();
      return exited;
    },
  };
}
