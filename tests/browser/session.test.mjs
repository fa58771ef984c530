// The core's commands through the real window: the bridge reaches the session, the exit hook
// gives the lock file back, a second program on the same data file finds it held, and a second
// start of the same configuration brings the running window to the front instead.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { BIN, startDesktop, until, withApp } from "./harness.mjs";

let desktop;
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
});

const APP_FOLDER = "com.pelmorant.tessel";
const dataFile = (home) => path.join(home, APP_FOLDER, "mi-taller.tessel");

describe("core commands", () => {
  test("invoke reaches a core command and answers its JSON; argument errors come back as text", async (t) => {
    await withApp(t, desktop, async (app) => {
      const snapshot = await app.invoke("workspace_bootstrap");
      assert.equal(snapshot.status, "ok", JSON.stringify(snapshot));
      assert.equal(snapshot.statusMessage, "OK");
      assert.equal(snapshot.currentDbPath, dataFile(app.dataHome));
      assert.equal(snapshot.schema.schemaVersion, 1);
      assert.deepEqual(snapshot.schema.data.clients, []);
      assert.ok(existsSync(dataFile(app.dataHome) + ".lock"));

      await assert.rejects(
        app.invoke("workspace_set_current_path", { dbPath: "/nowhere.tessel" }),
        (e) =>
          e.message ===
          "invalid args `createIfMissing` for command `workspace_set_current_path`: " +
            "command workspace_set_current_path missing required key createIfMissing",
      );
    });
  });

  test("closing the window releases the lock file", async (t) => {
    const home = mkdtempSync(path.join(tmpdir(), "tessel-lock-"));
    try {
      await withApp(t, desktop, async (app) => {
        assert.equal((await app.invoke("workspace_bootstrap")).status, "ok");
        const lock = dataFile(home) + ".lock";
        assert.equal(JSON.parse(readFileSync(lock, "utf8")).appVersion, "1.6.2");
        await app.execute(() => { window.__TESSEL__.invoke("plugin:window|close"); }).catch(() => {});
        await app.waitForExit();
        await until(() => !existsSync(lock), { what: "the lock file to go" });
        assert.ok(existsSync(dataFile(home)));
      }, { dataHome: home });
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });

  test("a termination signal ends the program the same way", async (t) => {
    const home = mkdtempSync(path.join(tmpdir(), "tessel-lock-"));
    try {
      await withApp(t, desktop, async (app) => {
        assert.equal((await app.invoke("workspace_bootstrap")).status, "ok");
        const lock = dataFile(home) + ".lock";
        assert.ok(existsSync(lock));
        const pid = app.programPid();
        assert.ok(pid, "the program's process");
        process.kill(pid, "SIGTERM");
        await until(() => app.programPid() === null, { what: "the program to end" });
        assert.equal(existsSync(lock), false);
      }, { dataHome: home });
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });

  // A logout or a shutdown sends SIGTERM at whatever moment the program is in: the first
  // moments after it took the lock included. Each signal ends it as closing the window does.
  test("SIGTERM, SIGHUP and SIGINT, from the moment the lock is taken, end the program cleanly", async () => {
    const cases = [
      { signal: "SIGTERM", when: "the lock appears" },
      { signal: "SIGTERM", when: "the window shows" },
      { signal: "SIGHUP", when: "the lock appears" },
      { signal: "SIGINT", when: "the window shows" },
    ];
    for (const c of cases) {
      const what = `${c.signal} when ${c.when}`;
      const scratch = mkdtempSync(path.join(tmpdir(), "tessel-signal-"));
      const home = path.join(scratch, "data");
      const runtime = path.join(scratch, "runtime");
      mkdirSync(runtime, { mode: 0o700 });
      chmodSync(runtime, 0o700);
      mkdirSync(path.join(scratch, "tmp"));
      const env = {
        ...desktop.env,
        XDG_DATA_HOME: home,
        XDG_CONFIG_HOME: path.join(scratch, "config"),
        XDG_CACHE_HOME: path.join(scratch, "cache"),
        XDG_RUNTIME_DIR: runtime,
        TMPDIR: path.join(scratch, "tmp"),
      };
      const child = spawn(BIN, [], { env, stdio: ["ignore", "ignore", "pipe"] });
      let stderr = "";
      child.stderr.on("data", (d) => (stderr += d));
      const exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
      const lock = dataFile(home) + ".lock";
      try {
        if (c.when === "the lock appears") {
          // Watched without yielding, so that the signal leaves the moment the file is there.
          for (const end = Date.now() + 60000; !existsSync(lock) && Date.now() < end; );
        } else {
          await until(async () => (await desktop.xdotool("search", "--onlyvisible", "--pid", String(child.pid)).catch(() => "")) !== "",
            { timeoutMs: 60000, what: `the window (${what})` });
        }
        assert.ok(existsSync(lock), `${what}: the lock is taken`);
        child.kill(c.signal);
        const end = await Promise.race([exited, new Promise((r) => setTimeout(() => r("still running"), 60000))]);
        assert.deepEqual(end, { code: 0, signal: null }, `${what}: ${stderr}`);
        assert.equal(existsSync(lock), false, `${what}: the lock is released`);
        assert.equal(existsSync(dataFile(home) + "-wal"), false, `${what}: the log is merged`);
        assert.deepEqual(readdirSync(runtime).filter((n) => n.startsWith("tessel-page-channel-")), [], `${what}: the channel folder is removed`);
      } finally {
        if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
        await exited;
        rmSync(scratch, { recursive: true, force: true });
      }
    }
  });

  test("a second program on the same data file finds the lock held", async (t) => {
    const home = mkdtempSync(path.join(tmpdir(), "tessel-lock-"));
    // Another user's configuration that names the same data file, as on a shared folder.
    const otherHome = mkdtempSync(path.join(tmpdir(), "tessel-lock-other-"));
    mkdirSync(path.join(otherHome, APP_FOLDER));
    writeFileSync(path.join(otherHome, APP_FOLDER, "config.json"), JSON.stringify({ dbPath: dataFile(home) }, null, 2));
    try {
      await withApp(t, desktop, async (first) => {
        assert.equal((await first.invoke("workspace_bootstrap")).status, "ok");
        await withApp(t, desktop, async (second) => {
          const snapshot = await second.invoke("workspace_bootstrap");
          assert.equal(snapshot.status, "blocked", JSON.stringify(snapshot));
          assert.ok(snapshot.lockInfo, "the holder is shown");
          assert.equal(snapshot.lockInfo.appVersion, "1.6.2");
          assert.equal(snapshot.schema, null);
        }, { dataHome: otherHome });
        // The first program still owns its lock and can save.
        const saved = await first.invoke("workspace_get_snapshot");
        assert.equal(saved.status, "ok", JSON.stringify(saved));
      }, { dataHome: home });
    } finally {
      rmSync(home, { recursive: true, force: true });
      rmSync(otherHome, { recursive: true, force: true });
    }
  });

  test("a second start of the same configuration raises the running window and leaves config.json alone", async (t) => {
    const home = mkdtempSync(path.join(tmpdir(), "tessel-again-"));
    const config = path.join(home, APP_FOLDER, "config.json");
    const activeWindow = () => desktop.xdotool("getactivewindow").catch(() => null);
    try {
      await withApp(t, desktop, async (app) => {
        assert.equal((await app.invoke("workspace_bootstrap")).status, "ok");
        const window = await until(
          async () => (await desktop.xdotool("search", "--onlyvisible", "--pid", String(app.programPid()))).split("\n")[0],
          { what: "the program's window" },
        );
        const before = { config: readFileSync(config, "utf8"), modified: statSync(config).mtimeMs, lock: readFileSync(dataFile(home) + ".lock", "utf8") };
        await desktop.xdotool("windowminimize", window);
        await until(async () => (await activeWindow()) !== window, { what: "the window to be minimised" });

        const again = spawn(BIN, [], { env: app.env, stdio: ["ignore", "pipe", "pipe"] });
        let output = "";
        again.stdout.on("data", (d) => (output += d));
        again.stderr.on("data", (d) => (output += d));
        const ended = await Promise.race([
          new Promise((resolve) => again.on("exit", (code) => resolve({ code }))),
          new Promise((resolve) => setTimeout(() => resolve(null), 30000)),
        ]);
        if (!ended) again.kill("SIGKILL");
        assert.deepEqual(ended, { code: 0 }, `the second start ends at once: ${output}`);

        await until(async () => (await activeWindow()) === window, { what: "the first window to come to the front" });
        const visible = (await desktop.xdotool("search", "--onlyvisible", "--name", "^Tessel$")).split("\n");
        assert.deepEqual(visible, [window]);
        assert.deepEqual(
          { config: readFileSync(config, "utf8"), modified: statSync(config).mtimeMs, lock: readFileSync(dataFile(home) + ".lock", "utf8") },
          before,
        );
        assert.equal((await app.invoke("workspace_get_snapshot")).status, "ok");
      }, { dataHome: home });
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });
});
