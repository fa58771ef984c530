// The tasks page with 10,000 tasks across 1,000 projects (10 per project, 20 employees, a tenth
// of the tasks unassigned), in the real window, each figure printed with the baseline it is
// judged against, measured in the same window and the same run:
//
//   open      from a click on the sidebar's "Tareas" until the page with its table is painted,
//             against a plain HTML table windowed as the page's is: of the 10,000 rows (the same
//             cells, already formatted) only as many drawn as the page draws, until painted;
//   keystroke from a key pressed in the search box until the narrowed list is painted, against
//             a plain substring test over the 10,000 folded titles and that plain table drawn
//             again with the first matching rows, as many as the page draws, until painted.
//
// Times are wall-clock medians in milliseconds (in the page, performance.now), with the 90th
// percentile and the worst round beside them; the keystrokes run through a sequence that first widens and then narrows
// the list ("c", "co", "cor", ... then back).
//
//   scripts/build.sh && node bench/tasks_page.mjs [--rounds=N]
//
// Run by hand, never as a test: the figures depend on the machine and on what else runs.

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { startDesktop, until } from "../tests/browser/harness.mjs";

const options = Object.fromEntries(
  process.argv.slice(2).map((a) => {
    const [k, v] = a.replace(/^--/, "").split("=");
    return [k, v ?? "1"];
  }),
);
const rounds = Number(options.rounds ?? 5);
const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const fmt = (v) => v.toFixed(1).padStart(8);

function makeWorkspace() {
  const pad = (n, w = 2) => String(n).padStart(w, "0");
  const id = (kind, n) => `00000000-0000-4000-8${kind}00-${pad(n, 12)}`;
  const at = (n) => `2026-01-${pad(1 + (n % 28))}T${pad(n % 24)}:${pad(n % 60)}:00.000Z`;
  const d = { clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] };
  for (let m = 0; m < 20; m += 1) {
    d.members.push({ id: id(1, m), name: `Empleado ${m}`, lastName: `Apellido ${m}`, birthDateISO: "", mobile: "", email: "",
      role: "", colorHex: "#3b82f6", isActive: m % 7 !== 0, createdAt: at(m), updatedAt: at(m) });
  }
  for (let c = 0; c < 100; c += 1) {
    d.clients.push({ id: id(2, c), name: `Cliente ${c}`, contactPerson: "", phone: "", email: "", address: "", cifNif: "",
      notes: "", createdAt: at(c), updatedAt: at(c) });
  }
  const words = ["Corte", "Pintura", "Montaje", "Barnizado", "Lijado", "Ensamblaje", "Revisión", "Embalaje", "Diseño", "Impresión"];
  let t = 0;
  for (let p = 0; p < 1000; p += 1) {
    d.projects.push({ id: id(3, p), clientId: id(2, p % 100), displayOrder: 0, name: `Maqueta ${p} estación`, scaleModel: "",
      dimensions: "", materials: "", colorHex: "#3B82F6", startDateISO: "", deliveryDateISO: "", notes: "", priority: null,
      status: "pending", assignedTo: null, createdAt: at(p), updatedAt: at(p) });
    for (let k = 0; k < 10; k += 1, t += 1) {
      const month = 1 + (t % 12);
      d.tasks.push({ id: id(4, t), projectId: id(3, p), order: k + 1, title: `${words[(t * 7) % 10]} ${t}`,
        startDateISO: `2026-${pad(month)}-01`, endDateISO: `2026-${pad(month)}-10`, durationDays: 10,
        memberId: t % 10 === 0 ? "" : id(1, t % 20), status: ["pendiente", "en_curso", "finalizada"][t % 3], notes: "",
        createdAt: at(t), updatedAt: at(t) });
    }
  }
  return { schemaVersion: 1, data: d };
}

const home = mkdtempSync(path.join(tmpdir(), "tessel-bench-tasks-"));
mkdirSync(path.join(home, "com.pelmorant.tessel"), { recursive: true });
writeFileSync(path.join(home, "com.pelmorant.tessel", "settings.json"), JSON.stringify({ settings: { onboarding_completed: true, locale: "es" } }));

const desktop = await startDesktop();
try {
  const app = await desktop.launchApp({ dataHome: home });
  // The baseline's full table takes far longer than WebDriver's default script time.
  await app.command("POST", "/timeouts", { script: 600000 });
  await app.waitFor(() => !!document.querySelector('[data-testid="app-sidebar"]'), { what: "the main shell" });
  const saved = await app.invoke("workspace_save_schema", { schema: makeWorkspace() });
  if (saved.status !== "ok") throw new Error(`seed: ${saved.statusMessage}`);
  await app.navigate("app://localhost/");
  await app.waitFor(() => !!document.querySelector('[data-testid="app-sidebar"]'), { what: "the main shell" });

  // In-page helpers: wait until painted (a frame, then a task after it).
  await app.execute(() => {
    window.__bench = {
      painted: () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))),
      async until(check) {
        while (!check()) await new Promise((resolve) => requestAnimationFrame(resolve));
      },
    };
  });

  const open = [];
  for (let r = 0; r < rounds + 1; r += 1) {
    const ms = await app.execute(async () => {
      const link = [...document.querySelectorAll('[data-testid="app-sidebar"] a')].find((a) => a.getAttribute("href") === "/tareas");
      const t0 = performance.now();
      link.click();
      await window.__bench.until(() => document.querySelector('[data-testid="task-rows"] [role="row"]'));
      await window.__bench.painted();
      return performance.now() - t0;
    });
    if (r > 0) open.push(ms);
    if (r < rounds) {
      await app.execute(async () => {
        [...document.querySelectorAll('[data-testid="app-sidebar"] a')].find((a) => a.getAttribute("href") === "/").click();
        await window.__bench.until(() => !document.querySelector('[data-testid="task-rows"]'));
        await window.__bench.painted();
      });
    }
  }

  // Keystrokes through the driver, timed in the page from the key to the painted list.
  await app.execute(() => {
    const input = document.querySelector('[data-testid="task-search"]');
    window.__keys = [];
    input.addEventListener("keydown", () => {
      const t0 = performance.now();
      window.__bench.painted().then(() => window.__keys.push(performance.now() - t0));
    }, { capture: true });
  });
  const search = (await app.command("POST", "/element", { using: "css selector", value: '[data-testid="task-search"]' }))[ELEMENT];
  const sequence = ["c", "o", "r", "t", "e", " ", "1", "2", "\uE003", "\uE003", "\uE003", "\uE003", "\uE003", "\uE003", "\uE003", "\uE003"];
  for (let r = 0; r < rounds; r += 1) {
    for (const key of sequence) {
      const before = await app.execute(() => window.__keys.length);
      await app.command("POST", `/element/${search}/value`, { text: key });
      await until(() => app.execute((n) => window.__keys.length > n, before), { what: "the keystroke" });
    }
  }
  const keys = await app.execute(() => window.__keys);
  const rows = await app.execute(() => document.querySelectorAll('[data-testid="task-rows"] [role="row"]').length);

  // The baseline: the same rows as plain HTML, windowed to as many as the page draws, and a
  // plain filter over all of them.
  const baseline = await app.execute(async (rounds, shown) => {
    const data = [];
    for (let i = 0; i < 10000; i += 1) {
      data.push([String(1 + (i % 10)), `Corte ${i}`, `Maqueta ${Math.floor(i / 10)} estación`, "01/03/2026", "10/03/2026", "10d", `Apellido ${i % 20}, Empleado ${i % 20}`, "Pendiente"]);
    }
    const folded = data.map((row) => row[1].toLowerCase().normalize("NFD").replace(/[\u0300-\u036f]/g, ""));
    const rowsHtml = (indexes) => indexes.map((i) => `<tr>${data[i].map((c) => `<td>${c}</td>`).join("")}</tr>`).join("");
    const all = data.map((_, i) => i);
    const draw = [];
    const filter = [];
    for (let r = 0; r < rounds + 1; r += 1) {
      const host = document.createElement("div");
      host.style.cssText = "position:fixed;inset:0;overflow:auto;z-index:100000;background:white";
      const t0 = performance.now();
      host.innerHTML = `<table><tbody>${rowsHtml(all.slice(0, shown))}</tbody></table>`;
      document.body.appendChild(host);
      void host.offsetHeight;
      await window.__bench.painted();
      if (r > 0) draw.push(performance.now() - t0);
      const body = host.querySelector("tbody");
      for (const query of ["c", "co", "cor", "cort", "corte", "corte ", "corte 1", "corte 12", "corte 1", "corte ", "corte", "cort", "cor", "co", "c", ""]) {
        const t1 = performance.now();
        const matching = [];
        for (let i = 0; i < folded.length; i += 1) if (folded[i].includes(query)) matching.push(i);
        body.innerHTML = rowsHtml(matching.slice(0, shown));
        void host.offsetHeight;
        await window.__bench.painted();
        if (r > 0) filter.push(performance.now() - t1);
      }
      host.remove();
    }
    return { draw, filter };
  }, rounds, rows);

  const p90 = (values) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * 0.9))];
  const line = (name, page, base) =>
    console.log(`${name.padEnd(10)} ${fmt(median(page))} ${fmt(p90(page))} ${fmt(Math.max(...page))} ${fmt(median(base))} ${fmt(p90(base))} ${fmt(Math.max(...base))} ${(median(page) / median(base)).toFixed(2).padStart(7)}`);
  console.log(`tasks page, 10,000 tasks in 1,000 projects; ${rounds} rounds; rows drawn by the page: ${rows} of 10000`);
  console.log(`${"".padEnd(10)} ${"page ms".padStart(8)} ${"p90".padStart(8)} ${"worst".padStart(8)} ${"base ms".padStart(8)} ${"p90".padStart(8)} ${"worst".padStart(8)} ${"ratio".padStart(7)}`);
  line("open", open, baseline.draw);
  line("keystroke", keys, baseline.filter);
  await app.quit();
} finally {
  await desktop.stop();
  rmSync(home, { recursive: true, force: true });
}
