// Time from the press of a view's "Imprimir" to the preview's first page on screen, in the real
// window (under Xvfb, as the browser tests), for the delivery calendar, a budget of 12 lines, a
// project sheet of 50 tasks and the task report of 2,000 tasks:
//
//   cold  the first document after the program started (the layout engine, the document's module
//         and the page reader all load for it);
//   warm  the same document again in the same run (the median of the repeats);
//   render alone, warm: the view's "Exportar PDF" of the same document, its save dialog
//         cancelled at once, so the rest of the warm figure is the preview and its reader.
//
// The report is judged against the same 2,000 rows as a plain HTML table in the same web view,
// measured in the same window right after it, from the first row made to the first frame
// drawn with the table laid out. Each round starts the program afresh for each document; with
// --compare=<another build of the program> that program takes its turn after ours in every
// round (say, main's build before a change), on the same data.
//
//   scripts/build.sh && node bench/documents/preview_bench.mjs [--rounds=3] [--warm=3]
//     [--only=calendar,budget,sheet,report] [--compare=/path/to/other/tessel]
//
// Run by hand, never as a test: the figures depend on the machine and on what else runs.

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { commandLineOptions, median, root } from "../bench_support.mjs";

const options = commandLineOptions();
const rounds = Number(options.rounds ?? 3);
const warmRepeats = Number(options.warm ?? 3);
const only = new Set((options.only ?? "calendar,budget,sheet,report").split(","));
const { startDesktop, until, BIN } = await import(pathToFileURL(path.join(root, "tests/browser/harness.mjs")).href);
const APP_FOLDER = "com.pelmorant.tessel";

// ---- the workspace ----------------------------------------------------------------------------

const now = new Date();
const two = (n) => String(n).padStart(2, "0");
const thisMonth = `${now.getFullYear()}-${two(now.getMonth() + 1)}`;
let counter = 0;
const uuid = () => `00000000-0000-4000-8000-${String(++counter).padStart(12, "0")}`;
const stamp = "2026-01-01T10:00:00.000Z";

function workspace() {
  const clients = Array.from({ length: 8 }, (_, i) => ({
    id: uuid(), name: `Museo ${i + 1}`, contactPerson: "", phone: "", email: "", address: "", cifNif: "", notes: "", createdAt: stamp, updatedAt: stamp,
  }));
  const members = Array.from({ length: 6 }, (_, i) => ({
    id: uuid(), name: `Empleado ${i + 1}`, lastName: "García", birthDateISO: "", mobile: "", email: "", role: "", colorHex: "#3B82F6",
    isActive: true, createdAt: stamp, updatedAt: stamp,
  }));
  // 20 projects, each delivered on a day of this month, so the calendar is full.
  const projects = Array.from({ length: 20 }, (_, i) => ({
    id: uuid(), clientId: clients[i % clients.length].id, displayOrder: i, name: `Maqueta ${i + 1} de la estación`, scaleModel: "1:87",
    dimensions: "120x80 cm", materials: "Madera y latón", colorHex: ["#3B82F6", "#EF4444", "#10B981", "#F59E0B"][i % 4],
    startDateISO: `${thisMonth}-01`, deliveryDateISO: `${thisMonth}-${two(1 + ((i * 3) % 28))}`, notes: "", priority: ["urgent", "high", "normal", null][i % 4],
    status: "in_progress", assignedTo: null, createdAt: stamp, updatedAt: stamp,
  }));
  const notes = ["", "Revisar el acabado", "Lijar y pintar con dos capas de imprimación antes del barniz final del conjunto", "Línea uno\nLínea dos"];
  // The first project holds 50 tasks (the project sheet); the others share the rest of the 2,000.
  const tasks = Array.from({ length: 2000 }, (_, i) => {
    const owner = i < 50 ? projects[0] : projects[1 + (i % 19)];
    return {
      id: uuid(), projectId: owner.id, order: i + 1, title: i % 7 ? `Tarea ${i + 1}` : `Tarea ${i + 1} con un título bastante largo para su columna`,
      startDateISO: "2026-03-02", endDateISO: "2026-03-06", durationDays: 5, memberId: members[i % members.length].id,
      status: ["pendiente", "en_curso", "finalizada"][i % 3], notes: notes[i % notes.length], createdAt: stamp, updatedAt: stamp,
    };
  });
  const budgets = [{ projectId: projects[0].id, budgetStatus: "sent", taxRate: 21, discount: 5, validUntil: null, notes: "", createdAt: stamp, updatedAt: stamp }];
  const budgetLines = Array.from({ length: 12 }, (_, i) => ({
    id: uuid(), projectId: projects[0].id, order: i + 1, concept: `Partida ${i + 1}`, quantity: 1 + (i % 3), unitPrice: 40 + i * 5,
    subtotal: (1 + (i % 3)) * (40 + i * 5), notes: i % 3 ? "" : "Incluye materiales", createdAt: stamp, updatedAt: stamp,
  }));
  return { schemaVersion: 1, data: { clients, projects, tasks, members, budgets, budgetLines }, sheet: projects[0].id };
}

const doc = workspace();
const documents = [
  { key: "calendar", label: "delivery calendar", route: "/proyectos", before: "view-calendar", button: "calendar-print" },
  { key: "budget", label: "budget, 12 lines", route: `/proyectos/${doc.sheet}`, button: "budget-print" },
  { key: "sheet", label: "project sheet, 50 tasks", route: `/proyectos/${doc.sheet}`, button: "sheet-print" },
  { key: "report", label: "task report, 2,000 tasks", route: "/tareas", button: "report-print" },
].filter((d) => only.has(d.key));

// ---- in the window ----------------------------------------------------------------------------

async function open(app, route, waitFor) {
  await app.navigate(`app://localhost${route}`);
  await app.waitFor(() => document.readyState === "complete" && !!window.__TESSEL__, { what: "the page", timeoutMs: 60000 });
  await until(() => app.execute((id) => !!document.querySelector(`[data-testid="${id}"]`), waitFor), { what: waitFor, timeoutMs: 60000 });
}

// Presses the button from the page and notes when the preview says its first page is drawn,
// after the frame that shows it.
async function firstPage(app, button) {
  await app.execute((button) => {
    window.__bench = { start: performance.now(), end: 0 };
    const check = () => {
      const status = document.querySelector('[data-testid="pdf-preview-status"]')?.textContent ?? "";
      if (window.__bench.end || !status.includes("listo")) return;
      window.__bench.end = -1;
      requestAnimationFrame(() => setTimeout(() => (window.__bench.end = performance.now())));
    };
    new MutationObserver(check).observe(document.body, { subtree: true, childList: true, characterData: true });
    document.querySelector(`[data-testid="${button}"]`).click();
  }, button);
  const ms = await until(() => app.execute(() => (window.__bench.end > 0 ? window.__bench.end - window.__bench.start : 0)), {
    what: "the first page", timeoutMs: 300000, intervalMs: 20,
  });
  await app.execute(() => {
    document.querySelector('[data-testid="pdf-preview-close"]').click();
    document.querySelectorAll('[data-variant] button[aria-label="Close"]').forEach((close) => close.click());
  });
  await until(() => app.execute((button) => !document.querySelector('[data-testid="pdf-preview"]') &&
    document.querySelector(`[data-testid="${button}"]`)?.disabled === false, button), { what: "the preview closed" });
  return ms;
}

// The render alone: the view's "Exportar PDF" renders the same document, then asks for a path,
// which the answer file (empty) cancels at once; timed until the button is free again.
async function renderOnly(app, button) {
  await app.execute((button) => {
    const exportButton = document.querySelector(`[data-testid="${button.replace("-print", "-export")}"]`);
    window.__bench = { start: performance.now(), end: 0, busy: false };
    new MutationObserver(() => {
      if (exportButton.disabled) window.__bench.busy = true;
      else if (window.__bench.busy && !window.__bench.end) window.__bench.end = performance.now();
    }).observe(exportButton, { attributes: true });
    exportButton.click();
  }, button);
  return until(() => app.execute(() => (window.__bench.end > 0 ? window.__bench.end - window.__bench.start : 0)), {
    what: "the render", timeoutMs: 300000, intervalMs: 20,
  });
}

// The report's rows as a plain table: the same texts, seven columns, one table per project.
async function htmlTable(app) {
  return app.execute(async () => {
    const { schema } = await window.__TESSEL__.invoke("workspace_get_snapshot");
    const { tasks, projects } = schema.data;
    const names = new Map(projects.map((p) => [p.id, p.name]));
    const date = (iso) => (iso ? iso.split("-").reverse().join("/") : "--");
    const status = { pendiente: "Pendiente", en_curso: "En curso", finalizada: "Finalizada" };
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done)));
    const start = performance.now();
    const host = document.createElement("div");
    host.style.cssText = "position:fixed;inset:0;overflow:auto;background:white;z-index:100000;font:8.5pt Helvetica,Arial,sans-serif";
    const byProject = new Map();
    for (const t of tasks) byProject.set(t.projectId, [...(byProject.get(t.projectId) ?? []), t]);
    for (const [projectId, list] of byProject) {
      const heading = document.createElement("h3");
      heading.textContent = names.get(projectId) ?? "";
      const table = document.createElement("table");
      table.style.cssText = "width:100%;border-collapse:collapse;table-layout:fixed";
      const head = table.createTHead().insertRow();
      for (const title of ["Tarea", "Proyecto", "Inicio", "Fin", "Dias", "Estado", "Notas"]) head.insertCell().textContent = title;
      const body = table.createTBody();
      for (const t of list) {
        const row = body.insertRow();
        for (const text of [t.title, names.get(t.projectId) ?? "", date(t.startDateISO), date(t.endDateISO), String(t.durationDays), status[t.status] ?? "", t.notes.trim() || "-"]) {
          const cell = row.insertCell();
          cell.style.cssText = "vertical-align:top;white-space:pre-wrap;border-bottom:0.5pt solid #D9DEE5;padding:5pt 4pt 7pt 5pt";
          cell.textContent = text;
        }
      }
      host.append(heading, table);
    }
    document.body.append(host);
    void host.scrollHeight;
    await new Promise((done) => requestAnimationFrame(() => setTimeout(done)));
    const ms = performance.now() - start;
    host.remove();
    return ms;
  });
}

async function measure(desktop, binary, d, home) {
  const app = await desktop.launchApp({ binary, dataHome: home, env: { TESSEL_DIALOG_ANSWERS: answers } });
  try {
    await open(app, d.route, d.before ?? d.button);
    if (d.before) {
      // A tab is chosen on the press of the button, not on the click.
      await app.execute((id) => {
        const tab = document.querySelector(`[data-testid="${id}"]`);
        tab.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button: 0 }));
        tab.click();
      }, d.before);
      await until(() => app.execute((id) => !!document.querySelector(`[data-testid="${id}"]`), d.button), { what: d.button });
    }
    const cold = await firstPage(app, d.button);
    const warm = [];
    for (let i = 0; i < warmRepeats; ++i) warm.push(await firstPage(app, d.button));
    const render = [];
    for (let i = 0; i < warmRepeats; ++i) render.push(await renderOnly(app, d.button));
    const html = d.key === "report" ? [await htmlTable(app), await htmlTable(app)] : [];
    return { cold, warm: median(warm), render: median(render), html: html.length ? Math.min(...html) : undefined };
  } finally {
    await app.quit();
  }
}

function dataHome() {
  const home = mkdtempSync(path.join(tmpdir(), "tessel-bench-preview-"));
  mkdirSync(path.join(home, APP_FOLDER), { recursive: true });
  writeFileSync(path.join(home, APP_FOLDER, "settings.json"),
    JSON.stringify({ settings: { onboarding_completed: true, locale: "es", holidayCountry: "ES", company_name: "Taller de maquetas" } }));
  return home;
}

const programs = [{ name: "this build", binary: BIN }];
if (options.compare) programs.push({ name: options.compare, binary: options.compare });

const desktop = await startDesktop();
const homes = [];
const scratch = mkdtempSync(path.join(tmpdir(), "tessel-bench-preview-"));
const answers = path.join(scratch, "answers.txt");
writeFileSync(answers, "");
const figures = new Map(programs.map((p) => [p.name, new Map(documents.map((d) => [d.key, { cold: [], warm: [], render: [], html: [] }]))]));
try {
  // The data file is written once per program through the window, then every launch opens it.
  for (const p of programs) {
    p.home = dataHome();
    homes.push(p.home);
    const app = await desktop.launchApp({ binary: p.binary, dataHome: p.home });
    try {
      await app.waitFor(() => !!document.querySelector('[data-testid="app-sidebar"]'), { what: "the shell", timeoutMs: 60000 });
      const { schemaVersion, data } = doc;
      const answer = await app.invoke("workspace_save_schema", { schema: { schemaVersion, data } });
      if (answer.status !== "ok") throw new Error(`seed: ${answer.statusMessage}`);
    } finally {
      await app.quit();
    }
  }
  for (let round = 0; round < rounds; ++round) {
    for (const d of documents) {
      for (const p of programs) {
        const f = await measure(desktop, p.binary, d, p.home);
        const into = figures.get(p.name).get(d.key);
        into.cold.push(f.cold);
        into.warm.push(f.warm);
        into.render.push(f.render);
        if (f.html !== undefined) into.html.push(f.html);
        console.error(`# round ${round + 1} ${d.key} ${p.name}: cold ${f.cold.toFixed(0)} ms, warm ${f.warm.toFixed(0)} ms, render ${f.render.toFixed(0)} ms` +
          (f.html !== undefined ? `, html ${f.html.toFixed(0)} ms` : ""));
      }
    }
  }
} finally {
  await desktop.stop();
  for (const home of [...homes, scratch]) rmSync(home, { recursive: true, force: true });
}

const s = (ms) => `${(ms / 1000).toFixed(2)} s`;
console.log(`First page in the preview, median of ${rounds} rounds (warm: median of ${warmRepeats} repeats a round)`);
for (const p of programs) {
  console.log(`${p.name}:`);
  for (const d of documents) {
    const f = figures.get(p.name).get(d.key);
    const cold = median(f.cold);
    const warm = median(f.warm);
    let line = `  ${d.label.padEnd(26)} cold ${s(cold).padStart(8)}   warm ${s(warm).padStart(8)}   (render alone, warm ${s(median(f.render))})`;
    if (f.html.length) {
      const html = median(f.html);
      line += `   plain HTML table ${s(html)}: cold ${(cold / html).toFixed(2)}x, warm ${(warm / html).toFixed(2)}x`;
    }
    console.log(line);
  }
}
