// The save path end to end, at 1,000, 10,000 and 100,000 records of realistic proportions
// (per client 5 projects, each with a budget, 10 tasks and 5 budget lines; 20 employees),
// each figure printed with the baseline it is judged against, measured in the same run:
//
//   store   save_workspace and load_workspace against plain prepared statements
//           (build/bench/tessel-bench-store --wall, the same proportions);
//   driver  a save round trip (the call written to build/tests/tessel-driver until its whole
//           answer is back: parse, save, reload, answer) against the store's save, which
//           includes its reload; a load round trip (workspace_get_snapshot) against the
//           store's load; the window's edit made through it (one client's notes changed, so
//           one row written), for the window's edit to be judged like for like;
//   window  start-up of the real program on that data file until the interface is complete,
//           against a bare web view page (the system's MiniBrowser under the same WebDriver)
//           and against that plus twice the driver's load; one edit (the data layer's
//           updateClient, bundled from ui/data and run in the page: copy, normalise, save
//           through the bridge, adopt) against the driver's save round trip, which writes
//           nothing, and against the driver's edit.
//
// Times are wall-clock medians in milliseconds. Peak memory: the driver's VmHWM; for the
// window, the resident memory of the program with its web processes, idle (an empty
// workspace), after start-up and after the edits, against the document's JSON size.
//
// The window's figures also include the bridge alone: the same save call, and a snapshot,
// sent through window.__TESSEL__.invoke from the page, against the driver's round trips.
// --compare=<another build of the program> measures the window's figures of that program too,
// in the same run, launch for launch in turn with ours (say, main's build before a change).
// --compare-driver=<another build folder> does the same for the driver's round trips, with
// that folder's tests/tessel-driver.
//
//   scripts/build.sh && node bench/e2e.mjs [--sizes=1000,10000] [--rounds=N] [--skip=window]
//     [--compare=/path/to/other/tessel] [--compare-driver=/path/to/other/build]
//
// Run by hand, never as a test: the figures depend on the machine and on what else runs.

import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { commandLineOptions, median, mib, pageBundle, root } from "./bench_support.mjs";
import { processMemory, treeMemory } from "./process_memory.mjs";
import { makeWorkspace } from "./workspace_fixture.mjs";

const build = process.env.TESSEL_BUILD ?? path.join(root, "build");
const options = commandLineOptions();
const sizes = (options.sizes ?? "1000,10000,100000").split(",").map(Number);
const skip = new Set((options.skip ?? "").split(",").filter(Boolean));
const roundsFor = (size) => Number(options.rounds ?? (size >= 100000 ? 3 : size >= 10000 ? 5 : 10));
const MINIBROWSER = process.env.TESSEL_BARE_BROWSER ?? "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

const fmt = (v, digits = 1) => (v === undefined || Number.isNaN(v) ? "-" : v.toFixed(digits));


const countRecords = (d) =>
  d.clients.length + d.projects.length + d.tasks.length + d.members.length + d.budgets.length + d.budgetLines.length;

// ---- the store ------------------------------------------------------------------------------

function storeFigures() {
  const out = execFileSync(path.join(build, "bench/tessel-bench-store"), ["--wall", "--json", `--sizes=${sizes.join(",")}`],
    { encoding: "utf8", maxBuffer: 1 << 20 });
  return out.trim().split("\n").map((line) => JSON.parse(line));
}

// ---- the driver -----------------------------------------------------------------------------

class Driver {
  constructor(dataHome, program = path.join(build, "tests/tessel-driver")) {
    this.child = spawn(program, [], {
      env: { ...process.env, XDG_DATA_HOME: dataHome },
      stdio: ["pipe", "pipe", "inherit"],
    });
    this.chunks = [];
    this.waiting = null;
    this.child.stdout.on("data", (chunk) => {
      const newline = chunk.indexOf(10);
      if (newline < 0) {
        this.chunks.push(chunk);
        return;
      }
      this.chunks.push(chunk.subarray(0, newline));
      const line = Buffer.concat(this.chunks);
      this.chunks = newline + 1 < chunk.length ? [chunk.subarray(newline + 1)] : [];
      const done = this.waiting;
      this.waiting = null;
      done(line);
    });
  }
  // Sends one prepared line; resolves with the answer's bytes and the time until it was whole.
  call(line) {
    return new Promise((resolve) => {
      const start = performance.now();
      this.waiting = (answer) => resolve({ answer, ms: performance.now() - start });
      this.child.stdin.write(line);
    });
  }
  async json(cmd, args = {}) {
    const { answer } = await this.call(JSON.stringify({ cmd, args }) + "\n");
    const parsed = JSON.parse(answer.toString("utf8"));
    if (!parsed.ok) throw new Error(`${cmd}: ${parsed.error}`);
    return parsed.value;
  }
  memory() {
    return processMemory(this.child.pid);
  }
  async close() {
    this.child.stdin.end();
    await new Promise((resolve) => this.child.on("exit", resolve));
  }
}

async function driverFigures(doc, rounds, program) {
  const home = mkdtempSync(path.join(tmpdir(), "tessel-bench-driver-"));
  const driver = new Driver(home, program);
  try {
    const boot = await driver.json("workspace_bootstrap");
    if (boot.status !== "ok") throw new Error(`bootstrap: ${JSON.stringify(boot)}`);
    const saveLine = JSON.stringify({ cmd: "workspace_save_schema", args: { schema: doc } }) + "\n";
    const loadLine = JSON.stringify({ cmd: "workspace_get_snapshot", args: {} }) + "\n";
    const first = await driver.call(saveLine); // warms up; the file then holds the document
    const answer = JSON.parse(first.answer.toString("utf8")).value;
    if (answer?.status !== "ok" || countRecords(answer.schema.data) !== countRecords(doc.data)) {
      throw new Error(`driver save: ${first.answer.toString("utf8").slice(0, 300)}`);
    }
    const save = [], load = [], edit = [];
    for (let i = 0; i < rounds; ++i) {
      save.push((await driver.call(saveLine)).ms);
      load.push((await driver.call(loadLine)).ms);
    }
    // The window's edit changes one client's notes, so its save writes a row; the same change
    // through the driver is the like-for-like round trip (the save above changes nothing).
    for (let i = 0; i <= rounds; ++i) {
      const [first, ...others] = doc.data.clients;
      const changed = { ...first, notes: `nota ${i}`, updatedAt: new Date().toISOString() };
      const line = JSON.stringify({ cmd: "workspace_save_schema",
        args: { schema: { ...doc, data: { ...doc.data, clients: [changed, ...others] } } } }) + "\n";
      const ms = (await driver.call(line)).ms;
      if (i > 0) edit.push(ms); // the first warms up
    }
    return { save: median(save), load: median(load), edit: median(edit), peak: driver.memory().hwm,
      answerBytes: first.answer.length };
  } finally {
    await driver.close();
    rmSync(home, { recursive: true, force: true });
  }
}

// A data folder whose data file holds the document, with the first-run setup done.
async function preparedHome(doc) {
  const home = mkdtempSync(path.join(tmpdir(), "tessel-bench-window-"));
  const driver = new Driver(home);
  await driver.json("workspace_bootstrap");
  const saved = await driver.json("workspace_save_schema", { schema: doc });
  if (saved.status !== "ok") throw new Error(`prepare: ${saved.statusMessage}`);
  await driver.close();
  const appDir = path.join(home, "com.pelmorant.tessel");
  mkdirSync(appDir, { recursive: true });
  writeFileSync(path.join(appDir, "settings.json"), JSON.stringify({
    settings: { company_name: "Taller", company_logo: "", company_cif: "", company_address: "", company_phone: "",
      holidayCountry: "ES", themeMode: "dark", locale: "es", backup_folder: "",
      last_auto_backup_at: new Date().toISOString(), onboarding_completed: true },
  }));
  return home;
}

// ---- the window -----------------------------------------------------------------------------

// The interface's own data layer (store, command client, operations), bundled for the page.
const dataLayerBundle = () => pageBundle(path.join(root, "bench/window_data_layer.ts"), "tesselBenchDataLayer");

const interfaceComplete = () =>
  !!document.querySelector("[data-testid=app-sidebar]") && !document.querySelector("[data-testid=loading-indicator]");

async function timedLaunch(desktop, launchOptions, complete) {
  const start = performance.now();
  const app = await desktop.launchApp(launchOptions);
  // A large document's edit may take longer than WebDriver's default half minute.
  await app.command("POST", "/timeouts", { script: 900000 });
  // Polled closely: each poll is one WebDriver round trip of a few milliseconds.
  const { until } = await harness();
  await until(() => app.execute(complete), { intervalMs: 5, timeoutMs: 600000, what: "the interface" });
  return { app, ms: performance.now() - start };
}

let harnessModule;
const harness = async () => (harnessModule ??= await import(pathToFileURL(path.join(root, "tests/browser/harness.mjs")).href));

async function bareStartup(desktop, rounds) {
  const times = [];
  for (let i = 0; i < rounds; ++i) {
    const { app, ms } = await timedLaunch(desktop, {
      binary: MINIBROWSER,
      args: ["--automation"],
      url: "data:text/html,<!doctype html><title>bare</title><p>bare</p>",
      ready: () => document.readyState === "complete",
    }, () => document.readyState === "complete" && !!document.querySelector("p"));
    times.push(ms);
    await app.quit();
  }
  return median(times);
}

async function idleMemory(desktop) {
  const home = await preparedHome({ schemaVersion: 1, data: { clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] } });
  try {
    const { app } = await timedLaunch(desktop, { dataHome: home }, interfaceComplete);
    await new Promise((r) => setTimeout(r, 1000));
    const memory = treeMemory(app.programPid());
    await app.quit();
    return memory.rss;
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

async function windowFigures(desktop, doc, rounds, bundle, binary) {
  const home = await preparedHome(doc);
  try {
    const startups = [];
    let app;
    const launches = Math.max(1, Math.min(3, rounds));
    for (let i = 0; i < launches; ++i) {
      const launched = await timedLaunch(desktop, { dataHome: home, ...(binary ? { binary } : {}) }, interfaceComplete);
      startups.push(launched.ms);
      if (i + 1 < launches) await launched.app.quit();
      else app = launched.app;
    }
    const pid = app.programPid();
    // Read after the same pause as the idle figure, so both are taken at a like moment of the
    // web process's collector rather than one of them in the middle of start-up's garbage.
    await new Promise((r) => setTimeout(r, 1000));
    const loaded = treeMemory(pid).rss;
    const adopted = await app.execute(async (code) => {
      (0, eval)(code);
      const bench = window.__tesselBench;
      await bench.store.refreshWorkspaceSnapshot();
      return bench.store.getWorkspaceData().clients.length;
    }, bundle);
    if (adopted !== doc.data.clients.length) throw new Error(`the page holds ${adopted} clients`);
    const edits = [];
    for (let i = 0; i <= rounds; ++i) {
      const ms = await app.execute(async (round) => {
        const { ops } = window.__tesselBench;
        const client = ops.listClients()[0];
        const start = performance.now();
        await ops.updateClient(client.id, { notes: `nota ${round}` });
        return performance.now() - start;
      }, i);
      if (i > 0) edits.push(ms); // the first warms up
    }
    // The bridge alone: the document's save call and a snapshot, answers parsed, nothing else.
    const bridge = await app.execute(async (rounds) => {
      const schema = { schemaVersion: 1, data: window.__tesselBench.store.getWorkspaceData() };
      const save = [], load = [];
      for (let i = 0; i <= rounds; ++i) {
        let start = performance.now();
        const saved = await window.__TESSEL__.invoke("workspace_save_schema", { schema });
        const saveMs = performance.now() - start;
        start = performance.now();
        const loaded = await window.__TESSEL__.invoke("workspace_get_snapshot");
        const loadMs = performance.now() - start;
        if (saved.status !== "ok" || loaded.schema.data.clients.length !== schema.data.clients.length) throw new Error("bridge");
        if (i > 0) { save.push(saveMs); load.push(loadMs); }
      }
      return { save, load };
    }, rounds);
    const after = treeMemory(pid);
    await app.quit();
    return { startup: median(startups), edit: median(edits), bridgeSave: median(bridge.save),
      bridgeLoad: median(bridge.load), loaded, after: after.rss, peak: after.hwm };
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

// Each figure the least of a program's turns: the turn the machine disturbed least.
const better = (turns) => Object.fromEntries(Object.keys(turns[0]).map((k) => [k, Math.min(...turns.map((f) => f[k]))]));

// ---- the run --------------------------------------------------------------------------------

const rows = [];
const store = storeFigures();
let desktop, bundle, bare, idle;
if (!skip.has("window")) {
  const { startDesktop } = await harness();
  desktop = await startDesktop();
  bundle = await dataLayerBundle();
  bare = await bareStartup(desktop, 3);
  idle = await idleMemory(desktop);
}
try {
  for (const size of sizes) {
    const doc = makeWorkspace(size);
    const records = countRecords(doc.data);
    const jsonBytes = Buffer.byteLength(JSON.stringify(doc));
    const rounds = roundsFor(size);
    const s = store.find((f) => f.records === records) ?? {};
    let d = {}, cd;
    if (!skip.has("driver")) {
      // With --compare-driver, the two drivers take turns twice, each figure the better of two.
      const other = options["compare-driver"] && path.join(options["compare-driver"], "tests/tessel-driver");
      const ours = [], theirs = [];
      for (let turn = 0; turn < (other ? 2 : 1); ++turn) {
        if (other) theirs.push(await driverFigures(doc, rounds, other));
        ours.push(await driverFigures(doc, rounds));
      }
      d = better(ours);
      if (other) cd = better(theirs);
    }
    // With --compare, the two programs take turns twice, so that both see the same machine, and
    // each figure is the better of its program's two turns.
    let w = {}, c;
    if (!skip.has("window")) {
      const turns = options.compare ? 2 : 1;
      const ours = [], theirs = [];
      for (let turn = 0; turn < turns; ++turn) {
        if (options.compare) theirs.push(await windowFigures(desktop, doc, rounds, bundle, options.compare));
        ours.push(await windowFigures(desktop, doc, rounds, bundle));
      }
      w = better(ours);
      if (options.compare) c = better(theirs);
    }
    rows.push({ records, jsonBytes, s, d, w, c, cd });
    printRow(rows.at(-1));
  }
} finally {
  await desktop?.stop();
}

function printRow({ records, jsonBytes, s, d, w, c, cd }) {
  const line = (label, value, base, unit = "ms", target) => {
    const ratio = base ? value / base : undefined;
    const mark = target === undefined || ratio === undefined ? "" : ratio <= target ? `  (target ${target}x: met)` : `  (target ${target}x: NOT met)`;
    console.log(`  ${label.padEnd(44)} ${fmt(value).padStart(10)} ${unit}  base ${fmt(base).padStart(10)} ${unit}  ratio ${fmt(ratio, 2).padStart(6)}${mark}`);
  };
  console.log(`\n${records} records (document ${fmt(mib(jsonBytes))} MiB of JSON)`);
  line("store save (baseline: plain statements)", s.save, s.baseSave, "ms", records >= 100000 ? 1.5 : undefined);
  line("store load (baseline: plain statements)", s.load, s.baseLoad, "ms", records >= 100000 ? 1.3 : undefined);
  console.log(`  store bench peak memory ${fmt(s.peakMiB)} MiB`);
  if (d.save !== undefined) {
    line("driver save round trip (base: store save)", d.save, s.save, "ms", 2);
    line("driver load round trip (base: store load)", d.load, s.load, "ms", 2);
    line("driver edit round trip (base: store save)", d.edit, s.save);
    console.log(`  driver peak memory ${fmt(mib(d.peak))} MiB; answer ${fmt(mib(d.answerBytes))} MiB`);
  }
  if (cd) {
    console.log(`  compared with the driver of ${options["compare-driver"]} (each the better of two turns):`);
    line("  its save round trip (base: store save)", cd.save, s.save, "ms", 2);
    line("  its load round trip (base: store load)", cd.load, s.load, "ms", 2);
    line("  save round trip (base: the compared driver's)", d.save, cd.save);
    line("  load round trip (base: the compared driver's)", d.load, cd.load);
  }
  if (w.startup !== undefined) {
    line("window start-up (base: bare web view page)", w.startup, bare);
    if (d.load !== undefined) line("window start-up (base: bare page + 2x driver load)", w.startup, bare + 2 * d.load, "ms", 1);
    if (d.save !== undefined) {
      line("window edit round trip (base: driver save)", w.edit, d.save, "ms", 1.5);
      line("window edit round trip (base: driver edit)", w.edit, d.edit, "ms", 1.5);
    } else {
      console.log(`  window edit round trip ${fmt(w.edit)} ms`);
    }
    if (d.save !== undefined) line("window bridge save (base: driver save)", w.bridgeSave, d.save);
    if (d.load !== undefined) line("window bridge snapshot (base: driver load)", w.bridgeLoad, d.load);
    if (c) {
      console.log(`  compared with ${options.compare} (each the better of two turns):`);
      line("  start-up (base: the compared program's)", w.startup, c.startup);
      line("  edit round trip (base: the compared program's)", w.edit, c.edit);
      line("  bridge save (base: the compared program's)", w.bridgeSave, c.bridgeSave);
      line("  bridge snapshot (base: the compared program's)", w.bridgeLoad, c.bridgeLoad);
      if (d.save !== undefined) line("  compared program's edit (base: driver edit)", c.edit, d.edit, "ms", 1.5);
    }
    const aboveIdle = w.loaded - idle;
    console.log(`  window memory: idle ${fmt(mib(idle))} MiB, loaded ${fmt(mib(w.loaded))} MiB ` +
      `(${fmt(aboveIdle / jsonBytes, 2)}x the JSON above idle; target 4x: ${aboveIdle <= 4 * jsonBytes ? "met" : "NOT met"}), ` +
      `after edits ${fmt(mib(w.after))} MiB, sum of peaks ${fmt(mib(w.peak))} MiB`);
    if (c) {
      console.log(`  compared program's memory: loaded ${fmt(mib(c.loaded))} MiB ` +
        `(${fmt((c.loaded - idle) / jsonBytes, 2)}x the JSON above idle), after edits ${fmt(mib(c.after))} MiB`);
    }
  }
}
