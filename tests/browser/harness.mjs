// Runs the real program in a real window for browser tests.
//
// Each `startDesktop()` owns a private X display (Xvfb, which picks a free display number
// itself) with a window manager (openbox). Each `launchApp()` starts one WebKitWebDriver on a
// free port, which starts `build/tessel --automation` under a WebDriver session. Everything
// started here runs in its own process group and is killed by `stop()`; the data folder is
// always a temporary XDG_DATA_HOME, never the user's.
//
//   import { startDesktop } from "./harness.mjs";
//   const desktop = await startDesktop();
//   const app = await desktop.launchApp();            // optional { dataHome, env, dialogAnswers }
//   (the dialogs' requests: env TESSEL_DIALOG_REQUESTS and dialogRequests(file))
//   await app.waitFor(() => document.readyState === "complete");
//   const snapshot = await app.invoke("workspace_bootstrap");   // rejects with the error text
//   await app.screenshot("name");                     // PNG into TESSEL_RESULTS
//   await app.quit(); await desktop.stop();
//
// `withApp(t, desktop, fn, options)` wraps one test: it launches, runs fn(app), saves a
// screenshot when fn throws, and always quits the app.

import { spawn, execFile, execFileSync } from "node:child_process";
import {
  closeSync, constants, existsSync, mkdtempSync, mkdirSync, openSync, readdirSync, readFileSync, rmSync, writeFileSync, writeSync,
} from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const BIN = process.env.TESSEL_BIN ?? path.resolve(import.meta.dirname, "../../build/tessel");
export const RESULTS = process.env.TESSEL_RESULTS ?? path.resolve(import.meta.dirname, "../../test-results");
export const SCREEN = { width: 1600, height: 1000 };
export const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

// Waits until `check` returns a truthy value; gives up (throws) after `timeoutMs`. Timeouts
// only turn a hang into a failure; they never decide a pass.
export async function until(check, { timeoutMs = 20000, intervalMs = 50, what = "condition" } = {}) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${last?.message ?? JSON.stringify(last)})`);
    await sleep(intervalMs);
  }
}

// Every process group started here, so that even a test run that is interrupted leaves
// nothing behind.
const groups = new Set();
function killAllNow() {
  for (const child of groups) {
    try { process.kill(-child.pid, "SIGKILL"); } catch {}
  }
  groups.clear();
}
process.on("exit", killAllNow);
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  process.on(signal, () => {
    killAllNow();
    process.exit(130);
  });
}

function startGroup(cmd, args, env, extraStdio = []) {
  const child = spawn(cmd, args, { env, detached: true, stdio: ["ignore", "pipe", "pipe", ...extraStdio] });
  groups.add(child);
  child.output = "";
  child.stdout?.on("data", (d) => (child.output += d));
  child.stderr?.on("data", (d) => (child.output += d));
  child.exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
  return child;
}

async function killGroup(child) {
  if (!child) return;
  groups.delete(child);
  if (child.exitCode !== null || child.signalCode !== null) {
    try { process.kill(-child.pid, "SIGKILL"); } catch {}
    return;
  }
  try { process.kill(-child.pid, "SIGTERM"); } catch {}
  const done = await Promise.race([child.exited.then(() => true), sleep(3000).then(() => false)]);
  try { process.kill(-child.pid, "SIGKILL"); } catch {}
  if (!done) await child.exited;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function sanitize(name) {
  return name.replace(/[^A-Za-z0-9._-]+/g, "_").slice(0, 120);
}

// One private X display with a window manager.
export async function startDesktop() {
  const xvfb = startGroup("Xvfb", ["-displayfd", "3", "-screen", "0", `${SCREEN.width}x${SCREEN.height}x24`, "-nolisten", "tcp"],
    process.env, ["pipe"]);
  let fdText = "";
  xvfb.stdio[3].on("data", (d) => (fdText += d));
  const display = ":" + (await until(() => (fdText.includes("\n") ? fdText.trim() : null), { what: "Xvfb display" }));
  // The desktop session's private runtime folder, shared by every program started on it as a
  // user's session shares $XDG_RUNTIME_DIR: a second start of one configuration finds the first.
  const runtimeDir = mkdtempSync(path.join(tmpdir(), "tessel-runtime-"));
  const baseEnv = {
    ...process.env,
    XDG_RUNTIME_DIR: runtimeDir,
    DISPLAY: display,
    GDK_BACKEND: "x11",
    NO_AT_BRIDGE: "1",
    // No session bus: nothing may start one on the test's behalf.
    DBUS_SESSION_BUS_ADDRESS: "unix:path=/nonexistent/tessel-test-bus",
  };
  delete baseEnv.WAYLAND_DISPLAY;
  const wm = startGroup("openbox", ["--sm-disable"], baseEnv);
  // The window manager is ready once it has claimed the root window.
  await until(async () => {
    if (wm.exitCode !== null) throw new Error(`openbox exited: ${wm.output}`);
    const { stdout } = await run("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { env: baseEnv });
    return stdout.includes("window id");
  }, { what: "the window manager" });
  const apps = new Set();

  return {
    display,
    env: baseEnv,
    async launchApp(options = {}) {
      const app = await launchApp(baseEnv, options);
      apps.add(app);
      app.onQuit = () => apps.delete(app);
      return app;
    },
    // xdotool against this display.
    async xdotool(...args) {
      const { stdout } = await run("xdotool", args, { env: baseEnv });
      return stdout.trim();
    },
    async stop() {
      for (const app of [...apps]) await app.quit();
      await killGroup(wm);
      await killGroup(xvfb);
      rmSync(runtimeDir, { recursive: true, force: true });
    },
  };
}

// `binary`/`args` start another program than ours under the same driver (the benchmarks' bare
// web view); `ready` replaces the page condition that the launch waits for.
async function launchApp(baseEnv, { dataHome, env = {}, dialogAnswers, url, binary = BIN, args = ["--automation"], ready } = {}) {
  const scratch = mkdtempSync(path.join(tmpdir(), "tessel-browser-"));
  const home = dataHome ?? path.join(scratch, "data");
  mkdirSync(home, { recursive: true });
  const appEnv = {
    ...baseEnv,
    XDG_DATA_HOME: home,
    XDG_CONFIG_HOME: path.join(scratch, "config"),
    XDG_CACHE_HOME: path.join(scratch, "cache"),
    TMPDIR: path.join(scratch, "tmp"),
    ...env,
  };
  mkdirSync(appEnv.TMPDIR, { recursive: true });
  if (dialogAnswers) {
    const file = path.join(scratch, "dialog-answers.txt");
    writeFileSync(file, dialogAnswers.map((a) => a ?? "").join("\n") + "\n");
    appEnv.TESSEL_DIALOG_ANSWERS = file;
  }

  let driver, base, sessionId;
  for (let attempt = 0; attempt < 5 && !sessionId; ++attempt) {
    const port = await freePort();
    driver = startGroup("WebKitWebDriver", [`--port=${port}`], appEnv);
    base = `http://127.0.0.1:${port}`;
    try {
      await until(async () => (await fetch(`${base}/status`)).ok, { what: "WebDriver", timeoutMs: 10000 });
      const created = await http("POST", `${base}/session`, {
        capabilities: {
          alwaysMatch: {
            "webkitgtk:browserOptions": { binary, args },
          },
        },
      });
      sessionId = created.value?.sessionId ?? created.sessionId;
      if (!sessionId) throw new Error(`no session: ${JSON.stringify(created)}`);
    } catch (e) {
      await killGroup(driver);
      if (attempt === 4) throw new Error(`could not start a WebDriver session: ${e.message}\n${driver.output}`);
    }
  }
  const session = `${base}/session/${sessionId}`;
  let quitted = false;

  const app = {
    dataHome: home,
    scratch,
    // The program's environment, for starting it again by hand on the same folders.
    env: appEnv,
    sessionUrl: session,
    driverOutput: () => driver.output,
    // The program's process id (the WebDriver's child), or null once it has gone.
    programPid() {
      try {
        const tasks = readdirSync(`/proc/${driver.pid}/task`);
        for (const task of tasks) {
          const kids = readFileSync(`/proc/${driver.pid}/task/${task}/children`, "utf8").trim().split(/\s+/).filter(Boolean);
          for (const kid of kids) {
            const cmd = readFileSync(`/proc/${kid}/cmdline`, "utf8");
            if (cmd.includes("--automation")) return Number(kid);
          }
        }
      } catch {}
      return null;
    },
    async command(method, suffix, body) {
      return (await http(method, `${session}${suffix}`, body)).value;
    },
    // Runs `fn` (a function, possibly async) in the page and answers its result; arguments and
    // result must be JSON values. A throw in the page becomes an Error here.
    async execute(fn, ...args) {
      const result = await app.command("POST", "/execute/async", {
        script: `const done = arguments[arguments.length - 1];
          const args = Array.prototype.slice.call(arguments, 0, -1);
          Promise.resolve().then(() => (${fn}).apply(null, args)).then(
            (value) => done({ ok: true, value: value === undefined ? null : value }),
            (error) => done({ ok: false, error: String((error && error.stack) || error) }));`,
        args,
      });
      if (!result.ok) throw new Error(`in the page: ${result.error}`);
      return result.value;
    },
    // Calls the command bridge from the page. Resolves with the answer, rejects with an Error
    // whose message is the text the page received.
    async invoke(cmd, args) {
      const result = await app.command("POST", "/execute/async", {
        script: `const [cmd, args, done] = arguments;
          window.__TESSEL__.invoke(cmd, args).then((value) => done({ ok: true, value }),
            (error) => done({ ok: false, error: typeof error === "string" ? error : "NOT A STRING: " + String(error) }));`,
        args: [cmd, args ?? {}],
      });
      if (!result.ok) throw new InvokeError(result.error);
      return result.value;
    },
    async url() {
      return app.command("GET", "/url");
    },
    async navigate(to) {
      return app.command("POST", "/url", { url: to });
    },
    async waitFor(fn, options = {}) {
      return until(() => app.execute(fn), { what: String(fn), ...options });
    },
    async screenshot(name) {
      const png = await app.command("GET", "/screenshot");
      mkdirSync(RESULTS, { recursive: true });
      const file = path.join(RESULTS, `${sanitize(name)}.png`);
      writeFileSync(file, Buffer.from(png, "base64"));
      return file;
    },
    // Resolves once the program has exited (the driver then has no browser any more).
    async waitForExit() {
      await until(async () => {
        const r = await fetch(`${session}/url`);
        return !r.ok;
      }, { what: "the program to exit" });
    },
    async quit() {
      if (quitted) return;
      quitted = true;
      try { await Promise.race([fetch(session, { method: "DELETE" }), sleep(5000)]); } catch {}
      await killGroup(driver);
      app.onQuit?.();
      if (!dataHome) rmSync(scratch, { recursive: true, force: true });
    },
  };
  if (url) await app.navigate(url);
  await app.waitFor(ready ?? (() => document.readyState === "complete" && !!window.__TESSEL__), { what: "the page" });
  return app;
}

export class InvokeError extends Error {}

async function http(method, url, body) {
  const response = await fetch(url, {
    method,
    headers: body ? { "content-type": "application/json" } : {},
    body: body ? JSON.stringify(body) : undefined,
  });
  const text = await response.text();
  let json;
  try { json = JSON.parse(text); } catch { json = { value: text }; }
  if (!response.ok) {
    const v = json.value ?? {};
    throw new Error(`WebDriver ${method} ${url}: ${response.status} ${v.error ?? ""} ${v.message ?? text}`);
  }
  return json;
}

// Launches an app for one test, screenshots it if the test fails, and always quits it.
export async function withApp(t, desktop, fn, options) {
  const app = await desktop.launchApp(options);
  try {
    return await fn(app);
  } catch (e) {
    try {
      await Promise.race([app.screenshot(`${t.fullName ?? t.name}-failure`), sleep(15000)]);
    } catch {}
    throw e;
  } finally {
    await app.quit();
  }
}

export function fileExists(p) {
  return existsSync(p);
}

// The program's dialogs take their answers from a named pipe when TESSEL_DIALOG_ANSWERS names
// one: a dialog waits until the test writes its answer, and the core, which answers one command
// at a time, keeps every later command (the page's saves) waiting behind it.
export function dialogAnswerPipe(folder) {
  const pipe = path.join(folder, "answers.fifo");
  execFileSync("mkfifo", [pipe]);
  return pipe;
}

// What each dialog was opened with (kind, filter, startFolder, suggestedName, selectedFile), in
// order, from the file that TESSEL_DIALOG_REQUESTS named; none before the first dialog.
export function dialogRequests(file) {
  if (!existsSync(file)) return [];
  return readFileSync(file, "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line));
}

// Writes a cancel into a dialog's answer pipe; without a dialog waiting on it nothing is written
// (opening a pipe that has no reader must not hang the test).
export function answerDialog(pipe) {
  let fd;
  try {
    fd = openSync(pipe, constants.O_WRONLY | constants.O_NONBLOCK);
  } catch (error) {
    if (error.code === "ENXIO") return;
    throw error;
  }
  try {
    writeSync(fd, "\n");
  } finally {
    closeSync(fd);
  }
}

// Sends input through the driver (`send`) until the page shows it took it (`taken`), at most
// three times. On a loaded machine a press is now and then never delivered to the page; input is
// sent again only when the page saw none of it, so the page never gets it twice. A page or
// window gone while looking took it.
async function sendUntilTaken(send, taken, what, detail = async () => "") {
  for (let attempt = 1; ; attempt += 1) {
    await send();
    for (const end = Date.now() + 2000; ; await sleep(50)) {
      if (await taken().catch(() => true)) return;
      if (Date.now() > end) break;
    }
    if (attempt === 3) return;
    console.error(`# ${what} was not delivered (attempt ${attempt}) ${await detail().catch((error) => error.message)}`);
  }
}

// A real click through the driver, once no finite animation moves the element (a dialog's
// button as the dialog opens). On a loaded machine the driver now and then loses the click, or
// its release, on the way to the page; it is sent again only while the element saw no click and
// still stands under the pointer. A menu or select opens on the press and covers its trigger, so
// a press followed by that counts as taken.
export async function realClick(app, id) {
  const element = { [ELEMENT]: id };
  await until(
    () =>
      app.execute(
        (el) =>
          !document.getAnimations().some((a) => {
            const target = a.effect?.target;
            return a.playState === "running" && !!target?.contains?.(el) && a.effect.getComputedTiming().endTime !== Infinity;
          }),
        element,
      ),
    { what: "the element to stand still" },
  );
  await app.execute((el) => {
    el.__inputSeen = [];
    for (const type of ["pointerdown", "pointerup", "click"]) el.addEventListener(type, () => el.__inputSeen.push(type), { capture: true });
  }, element);
  await sendUntilTaken(
    () => app.command("POST", `/element/${id}/click`, {}),
    () =>
      app.execute((el) => {
        if (!el.isConnected || el.__inputSeen.includes("click")) return true;
        if (!el.__inputSeen.includes("pointerdown")) return false;
        const r = el.getBoundingClientRect();
        const at = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
        return !el.contains(at) || getComputedStyle(el).pointerEvents === "none";
      }, element),
    "a click",
    () =>
      app.execute((el) => {
        const r = el.getBoundingClientRect();
        const at = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
        return `${el.outerHTML.slice(0, 80)} at ${Math.round(r.x)},${Math.round(r.y)}; saw [${el.__inputSeen}]; under the centre: ${at?.outerHTML.slice(0, 80)}; pointer-events ${getComputedStyle(el).pointerEvents}`;
      }, element),
  );
}

// A real click as a user gives it: a toast in the corner that lies over the element is closed
// first, then the click is given again.
export async function clickPastToasts(app, id) {
  await realClick(app, id).catch(async (error) => {
    if (!/intercepted|not interactable/.test(error.message)) throw error;
    await closeToasts(app);
    await realClick(app, id);
  });
}

export async function closeToasts(app) {
  await app.execute(() => document.querySelectorAll('[data-variant] button[aria-label="Close"]').forEach((close) => close.click()));
  await until(() => app.execute(() => document.querySelectorAll("[data-variant]").length === 0), { what: "the toasts to close" });
}

// Pointer actions through the driver (a drag), sent again when the page saw no press.
export async function pointerActions(app, actions) {
  await app.execute(() => {
    window.__pressesSeen = 0;
    if (!window.__countsPresses) document.addEventListener("pointerdown", () => (window.__pressesSeen += 1), { capture: true });
    window.__countsPresses = true;
  });
  await sendUntilTaken(
    async () => {
      await app.command("POST", "/actions", { actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions }] });
      await app.command("DELETE", "/actions");
    },
    () => app.execute(() => window.__pressesSeen > 0),
    "a press",
  );
}

// Watches the page's confirmation dialog from now on: at every change of the page, what its title
// reads, whether it is open, how many elements match `rowSelector` (the rows of the page's
// table) and the text of the toasts. `watchedConfirmation` answers the changes seen, in order.
export async function watchConfirmation(app, rowSelector) {
  await app.execute((rowSelector) => {
    window.__confirmationWatch?.disconnect();
    const seen = [];
    const note = () => {
      const dialog = document.querySelector('[role="alertdialog"]');
      const entry = {
        title: dialog ? document.getElementById(dialog.getAttribute("aria-labelledby"))?.textContent ?? "" : null,
        open: dialog?.getAttribute("data-state") === "open",
        rows: document.querySelectorAll(rowSelector).length,
        toasts: [...document.querySelectorAll("[data-variant]")].map((t) => t.textContent).join(" | "),
      };
      const last = seen.at(-1);
      if (!last || Object.keys(entry).some((key) => last[key] !== entry[key])) seen.push(entry);
    };
    note();
    const observer = new MutationObserver(note);
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    window.__confirmationWatch = observer;
    window.__confirmationSeen = seen;
  }, rowSelector);
}

export const watchedConfirmation = (app) => app.execute(() => window.__confirmationSeen ?? []);
