// What the window's drawing costs, with the web view's compositing on and off, launched in turn
// in the same run on the same machine (on a machine without a GPU both draw on the CPU):
//
//   start-up   CPU time of the program and its web processes from the launch until the
//              interface is complete and a second has passed, on 10,000 tasks;
//   keystroke  from a key pressed in the tasks page's search box until the narrowed list is
//              painted (a frame, then a task after it): median and 90th percentile, and the CPU
//              time the keystrokes cost the program and its web processes;
//   print      CPU time of the task report's print from the tasks page (the 1,000 tasks a
//              search leaves): from the click until the printed file is written.
//
// "on" starts the program with WEBKIT_DISABLE_COMPOSITING_MODE=0 in its environment, "off" with
// WEBKIT_DISABLE_COMPOSITING_MODE=1; the program keeps a value it finds there.
//
//   scripts/build.sh && node bench/drawing.mjs [--rounds=N] [--modes=on,off]
//
// Run by hand, never as a test: the figures depend on the machine and on what else runs.

import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { ELEMENT, clickPastToasts, startDesktop, until } from "../tests/browser/harness.mjs";
import { commandLineOptions, median } from "./bench_support.mjs";
import { treeCpuMs } from "./process_memory.mjs";

const options = commandLineOptions();
const rounds = Number(options.rounds ?? 3);
const modes = (options.modes ?? "on,off").split(",");
const modeEnv = { on: { WEBKIT_DISABLE_COMPOSITING_MODE: "0" }, off: { WEBKIT_DISABLE_COMPOSITING_MODE: "1" } };
const p90 = (values) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * 0.9))];
const fmt = (v) => (v === undefined ? "-" : v.toFixed(1)).padStart(9);
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// 10,000 tasks in 1,000 projects of 100 clients, 20 employees.
function makeWorkspace() {
  const pad = (n, w = 2) => String(n).padStart(w, "0");
  const id = (kind, n) => `00000000-0000-4000-8${kind}00-${pad(n, 12)}`;
  const at = (n) => `2026-01-${pad(1 + (n % 28))}T${pad(n % 24)}:${pad(n % 60)}:00.000Z`;
  const d = { clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] };
  for (let m = 0; m < 20; m += 1) {
    d.members.push({ id: id(1, m), name: `Empleado ${m}`, lastName: `Apellido ${m}`, birthDateISO: "", mobile: "", email: "",
      role: "", colorHex: "#3b82f6", isActive: true, createdAt: at(m), updatedAt: at(m) });
  }
  for (let c = 0; c < 100; c += 1) {
    d.clients.push({ id: id(2, c), name: `Cliente ${c}`, contactPerson: "", phone: "", email: "", address: "", cifNif: "",
      notes: "", createdAt: at(c), updatedAt: at(c) });
  }
  const words = ["Corte", "Pintura", "Montaje", "Barnizado", "Lijado", "Ensamblaje", "Revisión", "Embalaje", "Diseño", "Impresión"];
  let t = 0;
  for (let p = 0; p < 1000; p += 1) {
    d.projects.push({ id: id(3, p), clientId: id(2, p % 100), displayOrder: p + 1, name: `Maqueta ${p} estación`, scaleModel: "",
      dimensions: "", materials: "", colorHex: "#3B82F6", startDateISO: "", deliveryDateISO: "", notes: "", priority: null,
      status: "pending", assignedTo: null, createdAt: at(p), updatedAt: at(p) });
    for (let k = 0; k < 10; k += 1, t += 1) {
      const month = 1 + (t % 12);
      d.tasks.push({ id: id(4, t), projectId: id(3, p), order: k + 1, title: `${words[(t * 7) % 10]} ${t}`,
        startDateISO: `2026-${pad(month)}-01`, endDateISO: `2026-${pad(month)}-10`, durationDays: 10,
        memberId: t % 10 === 0 ? "" : id(1, t % 20), status: ["pendiente", "en_curso", "finalizada"][t % 3],
        notes: t % 4 ? "" : "Revisar el acabado", createdAt: at(t), updatedAt: at(t) });
    }
  }
  return { schemaVersion: 1, data: d };
}

const waitIn = (app, what, fn, ...args) => until(() => app.execute(fn, ...args), { what, timeoutMs: 120000 });

async function click(app, testId) {
  await waitIn(app, `${testId} enabled`, (id) => {
    const el = document.querySelector(`[data-testid="${id}"]`);
    return !!el && !el.disabled;
  }, testId);
  const found = await app.command("POST", "/element", { using: "css selector", value: `[data-testid="${testId}"]` });
  await clickPastToasts(app, found[ELEMENT]);
}

const interfaceComplete = () =>
  !!document.querySelector("[data-testid=app-sidebar]") && !document.querySelector("[data-testid=loading-indicator]");

// A launch still ending holds its lock; one the harness had to kill after a long print leaves it
// behind, and the next launch would find its file locked: such a lock is taken away here.
async function lockGone(home) {
  const lock = path.join(home, "com.pelmorant.tessel", "mi-taller.tessel.lock");
  await until(() => {
    if (!existsSync(lock)) return true;
    let pid;
    try { pid = JSON.parse(readFileSync(lock, "utf8")).pid; } catch { return false; }
    if (existsSync(`/proc/${pid}`)) return false;
    rmSync(lock, { force: true });
    return true;
  }, { what: "the previous launch's lock to go", timeoutMs: 60000 });
}

async function oneLaunch(desktop, home, mode, scratch) {
  await lockGone(home);
  const printed = path.join(scratch, `printed-${mode}.pdf`);
  rmSync(printed, { force: true });
  const app = await desktop.launchApp({ dataHome: home, env: { ...modeEnv[mode], TESSEL_PRINT_TO_FILE: printed },
    ready: () => document.readyState !== "loading" });
  try {
    await app.command("POST", "/timeouts", { script: 600000 });
    await until(() => app.execute(interfaceComplete), { intervalMs: 20, timeoutMs: 120000, what: "the interface" }).catch(async (e) => {
      await app.screenshot(`drawing-${mode}`).catch(() => {});
      console.error(JSON.stringify(await app.invoke("workspace_get_snapshot").then((a) => ({ status: a.status, message: a.statusMessage, lock: a.lockInfo })).catch((x) => String(x))));
      throw e;
    });
    await pause(1000);
    const pid = app.programPid();
    const startup = treeCpuMs(pid);

    await app.navigate("app://localhost/tareas");
    await waitIn(app, "the task rows", () => !!document.querySelector('[data-testid="task-rows"] [role="row"]'));
    await pause(500);
    await app.execute(() => {
      const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      const input = document.querySelector('[data-testid="task-search"]');
      window.__keys = [];
      input.addEventListener("keydown", () => {
        const t0 = performance.now();
        painted().then(() => window.__keys.push(performance.now() - t0));
      }, { capture: true });
    });
    const search = (await app.command("POST", "/element", { using: "css selector", value: '[data-testid="task-search"]' }))[ELEMENT];
    const sequence = ["c", "o", "r", "t", "e", " ", "1", "2", "\uE003", "\uE003", "\uE003", "\uE003", "\uE003", "\uE003", "\uE003", "\uE003"];
    const keysStart = treeCpuMs(pid);
    for (let r = 0; r < 3; r += 1) {
      for (const key of sequence) {
        const before = await app.execute(() => window.__keys.length);
        await app.command("POST", `/element/${search}/value`, { text: key });
        await until(() => app.execute((n) => window.__keys.length > n, before), { what: "the keystroke" });
      }
    }
    const keysCpu = treeCpuMs(pid) - keysStart;
    const keys = await app.execute(() => window.__keys);

    // The report of the 1,000 tasks a search for "corte" leaves, printed.
    await app.navigate("app://localhost/tareas");
    await waitIn(app, "the task rows", () => !!document.querySelector('[data-testid="task-rows"] [role="row"]'));
    const box = (await app.command("POST", "/element", { using: "css selector", value: '[data-testid="task-search"]' }))[ELEMENT];
    await app.command("POST", `/element/${box}/value`, { text: "corte" });
    await pause(1000);
    const printStart = treeCpuMs(pid);
    const t0 = performance.now();
    await click(app, "report-print");
    await until(() => app.execute(() =>
      (document.querySelector('[data-testid="pdf-preview-status"]')?.textContent ?? "").includes("listo") &&
      document.querySelectorAll('[data-testid="pdf-preview-pages"] canvas').length > 0),
    { what: "the first page in the preview", timeoutMs: 300000, intervalMs: 100 });
    await click(app, "pdf-preview-print");
    await until(() => existsSync(printed) && statSync(printed).size > 0, { what: "the printed file", timeoutMs: 300000 });
    await pause(300);
    const printCpu = treeCpuMs(pid) - printStart;
    const printMs = performance.now() - t0;
    return { startup, keys, keysCpu, printCpu, printMs };
  } finally {
    await app.quit();
  }
}

async function preparedHome(desktop) {
  const home = mkdtempSync(path.join(tmpdir(), "tessel-bench-drawing-"));
  mkdirSync(path.join(home, "com.pelmorant.tessel"), { recursive: true });
  writeFileSync(path.join(home, "com.pelmorant.tessel", "settings.json"), JSON.stringify({
    settings: { onboarding_completed: true, locale: "es", company_name: "Taller", last_auto_backup_at: new Date().toISOString() },
  }));
  const app = await desktop.launchApp({ dataHome: home });
  try {
    await app.command("POST", "/timeouts", { script: 600000 });
    await app.waitFor(() => !!document.querySelector('[data-testid="app-sidebar"]'), { what: "the main shell", timeoutMs: 60000 });
    const saved = await app.invoke("workspace_save_schema", { schema: makeWorkspace() });
    if (saved.status !== "ok") throw new Error(`seed: ${saved.statusMessage}`);
  } finally {
    await app.quit();
  }
  return home;
}

const desktop = await startDesktop();
const scratch = mkdtempSync(path.join(tmpdir(), "tessel-bench-drawing-out-"));
let home;
try {
  home = await preparedHome(desktop);
  const runs = Object.fromEntries(modes.map((m) => [m, []]));
  for (let r = 0; r < rounds; r += 1) {
    for (const mode of r % 2 ? [...modes].reverse() : modes) {
      runs[mode].push(await oneLaunch(desktop, home, mode, scratch));
      console.error(`round ${r + 1}, ${mode}: ${JSON.stringify({ ...runs[mode].at(-1), keys: undefined })}`);
    }
  }
  console.log(`drawing, ${rounds} launches each, in turn; CPU times are the program's and its web processes'`);
  console.log(`${"mode".padEnd(5)} ${"start cpu".padStart(9)} ${"key med".padStart(9)} ${"key p90".padStart(9)} ${"keys cpu".padStart(9)} ${"print cpu".padStart(9)} ${"print ms".padStart(9)}`);
  for (const mode of modes) {
    const list = runs[mode];
    const keys = list.flatMap((l) => l.keys);
    console.log(`${mode.padEnd(5)} ${fmt(median(list.map((l) => l.startup)))} ${fmt(median(keys))} ${fmt(p90(keys))} ` +
      `${fmt(median(list.map((l) => l.keysCpu)))} ${fmt(median(list.map((l) => l.printCpu)))} ${fmt(median(list.map((l) => l.printMs)))}`);
  }
  if (modes.length === 2) {
    const [a, b] = modes.map((m) => runs[m]);
    const ratio = (f) => (median(a.map(f)) / median(b.map(f))).toFixed(2);
    console.log(`${modes[0]} / ${modes[1]}: start cpu ${ratio((l) => l.startup)}, keystroke median ` +
      `${(median(a.flatMap((l) => l.keys)) / median(b.flatMap((l) => l.keys))).toFixed(2)}, keys cpu ${ratio((l) => l.keysCpu)}, ` +
      `print cpu ${ratio((l) => l.printCpu)}`);
  }
} finally {
  await desktop.stop();
  if (home) rmSync(home, { recursive: true, force: true });
  rmSync(scratch, { recursive: true, force: true });
}
