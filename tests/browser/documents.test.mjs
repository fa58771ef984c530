// Printed documents in the real window: the task report made from the tasks page, shown in the
// preview (pages drawn by pdf.js), printed through the window's print command (which, started
// for automation, writes the pages to the file TESSEL_PRINT_TO_FILE names instead of showing
// the print dialog) and saved through the core's save dialog (answered from the answer file).
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { ELEMENT, clickPastToasts, closeToasts, startDesktop, until, withApp } from "./harness.mjs";
import { budget, budgetLine, client, dataHome as projectsHome, project, removeScratch, seed, task } from "./projects-helpers.mjs";

const APP_FOLDER = "com.pelmorant.tessel";

let desktop;
const scratchDirs = [];
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
  for (const dir of scratchDirs) rmSync(dir, { recursive: true, force: true });
  removeScratch();
});

function scratch() {
  const dir = mkdtempSync(path.join(tmpdir(), "tessel-documents-"));
  scratchDirs.push(dir);
  return dir;
}

function dataHome(dir, settings) {
  const home = path.join(dir, "data");
  mkdirSync(path.join(home, APP_FOLDER), { recursive: true });
  writeFileSync(path.join(home, APP_FOLDER, "settings.json"), JSON.stringify({ settings }));
  return home;
}

// One client, one project and `count` tasks, enough for a report of several pages.
function workspace(count) {
  const now = new Date().toISOString();
  const id = (n) => `00000000-0000-4000-8000-${String(n).padStart(12, "0")}`;
  const client = { id: id(1), name: "Museo del Ferrocarril", contactPerson: "", phone: "", email: "", address: "", cifNif: "", notes: "", createdAt: now, updatedAt: now };
  const project = {
    id: id(2), clientId: client.id, displayOrder: 1, name: "Estación de Łódź", scaleModel: "1:87", dimensions: "120x80 cm",
    materials: "Madera", colorHex: "#3B82F6", startDateISO: "2026-03-01", deliveryDateISO: "2026-06-30", notes: "",
    priority: "high", status: "in_progress", assignedTo: null, createdAt: now, updatedAt: now,
  };
  const tasks = Array.from({ length: count }, (_, i) => ({
    id: id(100 + i), projectId: project.id, order: i + 1, title: `Tarea ${i + 1}`, startDateISO: "2026-03-02", endDateISO: "2026-03-06",
    durationDays: 5, memberId: "", status: ["pendiente", "en_curso", "finalizada"][i % 3], notes: i % 4 ? "" : "Revisar el acabado",
    createdAt: now, updatedAt: now,
  }));
  return { schemaVersion: 1, data: { clients: [client], projects: [project], tasks, members: [], budgets: [], budgetLines: [] } };
}

const pdfText = (file) => execFileSync("pdftotext", ["-layout", file, "-"], { encoding: "utf8" }).replace(/\s+/g, " ");
const pdfPages = (file) => Number(/Pages:\s+(\d+)/.exec(execFileSync("pdfinfo", [file], { encoding: "utf8" }))?.[1] ?? 0);

const waitIn = (app, what, fn, ...args) => until(() => app.execute(fn, ...args), { what, timeoutMs: 60000 });

async function click(app, testId) {
  await waitIn(app, `${testId} enabled`, (id) => {
    const el = document.querySelector(`[data-testid="${id}"]`);
    return !!el && !el.disabled;
  }, testId);
  const found = await app.command("POST", "/element", { using: "css selector", value: `[data-testid="${testId}"]` });
  await clickPastToasts(app, found[ELEMENT]);
}

const toastText = (app, title) =>
  waitIn(app, `the toast "${title}"`, (title) =>
    [...document.querySelectorAll("[data-variant]")].map((t) => t.textContent).find((text) => text.includes(title)), title);

test("the task report opens in the preview, prints through the window and saves as a PDF", async (t) => {
  const dir = scratch();
  const printed = path.join(dir, "printed.pdf");
  const answers = path.join(dir, "answers.txt");
  writeFileSync(answers, "");
  const home = dataHome(dir, { onboarding_completed: true, company_name: "Taller Ñandú", locale: "es" });
  await withApp(t, desktop, async (app) => {
    await app.waitFor(() => !!document.querySelector('[data-testid="app-sidebar"]'), { what: "the main shell", timeoutMs: 60000 });
    const saved = await app.invoke("workspace_save_schema", { schema: workspace(45) });
    assert.equal(saved.status, "ok");
    await app.navigate("app://localhost/tareas");
    await app.waitFor(() => document.readyState === "complete" && !!window.__TESSEL__);

    await click(app, "report-print");
    await waitIn(app, "the first page in the preview", () => {
      const status = document.querySelector('[data-testid="pdf-preview-status"]')?.textContent ?? "";
      return status.includes("listo") && document.querySelectorAll('[data-testid="pdf-preview-pages"] canvas').length > 0;
    });
    // pdf.js drew the page: it is not blank.
    const inked = await app.execute(() => {
      const canvas = document.querySelector('[data-testid="pdf-preview-pages"] canvas');
      const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
      let dark = 0;
      for (let i = 0; i < data.length; i += 16) if (data[i] < 128 && data[i + 3] > 0) dark += 1;
      return dark;
    });
    assert.ok(inked > 100, `the first page shows text (dark samples: ${inked})`);
    assert.equal(await app.execute(() => document.querySelector('[data-testid="pdf-preview"] h2')?.textContent), "Informe de tareas");
    // The document was laid out in the render worker, not on the page's thread after the worker failed.
    assert.doesNotMatch(app.driverOutput(), /proceso auxiliar/);
    await app.screenshot("documents-preview");

    await click(app, "pdf-preview-print");
    await toastText(app, "Imprimir");
    await until(() => existsSync(printed), { what: "the printed file" });
    const printedText = pdfText(printed);
    assert.match(printedText, /INFORME DE TAREAS/);
    assert.match(printedText, /Estación de Łódź|Estaci/);
    assert.ok(pdfPages(printed) >= 2, "every page is printed");

    // Cancelling the save dialog: no toast, nothing written, the buttons work again.
    appendFileSync(answers, "\n");
    await click(app, "pdf-preview-save");
    await waitIn(app, "the save button back", () => !document.querySelector('[data-testid="pdf-preview-save"]').disabled);
    assert.equal(await app.execute(() => document.querySelectorAll('[data-variant="destructive"]').length), 0);

    const target = path.join(dir, "informe");
    appendFileSync(answers, `${target}\n`);
    await click(app, "pdf-preview-save");
    const savedToast = await toastText(app, "Guardar PDF");
    assert.match(savedToast, /informe\.pdf/);
    const savedText = pdfText(`${target}.pdf`);
    assert.match(savedText, /INFORME DE TAREAS/);
    assert.match(savedText, /Página 1 de \d+/);
    assert.ok(pdfPages(`${target}.pdf`) >= 2);

    // Bytes that are no PDF, or no bytes at all, are refused with a text and print nothing.
    await assert.rejects(app.invoke("plugin:printing|print_pdf", { bytes: [37, 80, 68, 70, 300], title: "x" }), /0 to 255/);
    await assert.rejects(app.invoke("plugin:printing|print_pdf", { bytes: [37, 80, 68, 70, 45, 49], title: "x" }), /no es un PDF válido/);
    await assert.rejects(app.invoke("plugin:printing|print_pdf", { title: "x" }), /bytes/);

    await click(app, "pdf-preview-close");
    await waitIn(app, "the preview to close", () => !document.querySelector('[data-testid="pdf-preview"]'));
  }, { dataHome: home, env: { TESSEL_DIALOG_ANSWERS: answers, TESSEL_PRINT_TO_FILE: printed } });
});

const previewWithPages = (app, title) =>
  waitIn(app, `the preview "${title}" with its first page`, (title) => {
    const preview = document.querySelector('[data-testid="pdf-preview"]');
    return !!preview && preview.querySelector("h2")?.textContent === title && !!preview.querySelector('[data-testid="pdf-preview-pages"] canvas');
  }, title);

async function closePreview(app) {
  await app.execute(() => document.querySelector('[data-testid="pdf-preview-close"]').click());
  await waitIn(app, "the preview to close", () => !document.querySelector('[data-testid="pdf-preview"]'));
}

const buttonsEnabled = (app, ids) =>
  waitIn(app, `${ids.join(" and ")} enabled`, (ids) => ids.every((id) => document.querySelector(`[data-testid="${id}"]`)?.disabled === false), ids);

test("a render that fails or never ends ends in the failure toast, and the next document renders", async (t) => {
  const owner = client({ name: "Museo" });
  const model = project({ name: "Faro", clientId: owner.id });
  await withApp(t, desktop, async (app) => {
    await seed(app, { clients: [owner], projects: [model], tasks: [task({ projectId: model.id, title: "Pintar" })] }, `/proyectos/${model.id}`);
    await click(app, "sheet-print");
    await previewWithPages(app, "Proyecto");
    await closePreview(app);

    const printFails = async (controls) => {
      await closeToasts(app);
      await app.execute((controls) => (window.__tesselRenderTest = controls), controls);
      const pressed = Date.now();
      await click(app, "sheet-print");
      const failure = await toastText(app, "Error al preparar impresión");
      assert.match(failure, /No se pudo abrir la vista previa del PDF/);
      await buttonsEnabled(app, ["sheet-print", "sheet-export"]);
      assert.equal(await app.execute(() => !!document.querySelector('[data-testid="pdf-preview"]')), false);
      return Date.now() - pressed;
    };
    // A layout that fails in the worker is a failure: it is not laid out again on the page's thread.
    await printFails({ next: "fail" });
    // The next render spins in its worker for ever; it may take 3 s.
    const waited = await printFails({ next: "stall", timeLimitMs: 3000 });
    assert.ok(waited >= 3000, `given up at its limit, not before (${waited} ms)`);

    await app.execute(() => delete window.__tesselRenderTest);
    await closeToasts(app);
    await click(app, "sheet-print");
    await toastText(app, "Vista previa lista");
    await previewWithPages(app, "Proyecto");
    // Every render ran in a worker, a fresh one after each failure, never on the page's thread.
    assert.doesNotMatch(app.driverOutput(), /se genera en la página|sin proceso auxiliar|no pudo arrancar/);
  }, { dataHome: projectsHome() });
});

// Whether the button went busy (disabled) since watchBusy, and is free again.
const watchBusy = (app, id) =>
  app.execute((id) => {
    const button = document.querySelector(`[data-testid="${id}"]`);
    window.__wentBusy = false;
    new MutationObserver(() => (window.__wentBusy ||= button.disabled)).observe(button, { attributes: true });
  }, id);
const busyEnded = (app, id) =>
  waitIn(app, `${id} busy and free again`, (id) => window.__wentBusy && !document.querySelector(`[data-testid="${id}"]`).disabled, id);

// Today's part of the suggested names, as the window's clock gives it.
const dateStamp = (app) =>
  app.execute(() => {
    const now = new Date();
    const two = (n) => String(n).padStart(2, "0");
    return `${two(now.getDate())}${two(now.getMonth() + 1)}${now.getFullYear()}`;
  });

test("each view exports its document to the file the user confirms, under the suggested name; a cancel leaves no trace", async (t) => {
  const dir = scratch();
  const out = path.join(dir, "out");
  mkdirSync(out);
  const answers = path.join(dir, "answers.txt");
  writeFileSync(answers, "");
  const owner = client({ name: "Museo Marítimo" });
  const sheet = project({ name: "Faro 1:100 (réplica)", clientId: owner.id });
  const tower = project({ name: "Torre del Reloj", clientId: owner.id, displayOrder: 1 });
  const data = {
    clients: [owner],
    projects: [sheet, tower],
    tasks: [task({ projectId: sheet.id, title: "Pintar el casco" }), task({ projectId: tower.id, title: "Montar la esfera" })],
    budgets: [budget({ projectId: tower.id, budgetStatus: "sent" })],
    budgetLines: [budgetLine({ projectId: tower.id, concept: "Maquinaria", quantity: 1, unitPrice: 40, subtotal: 40 })],
  };
  const cases = [
    { route: `/proyectos/${sheet.id}`, print: "sheet-print", exportId: "sheet-export", name: (d) => `Museo_Maritimo_Faro_1_100_replica_${d}.pdf`, text: [/PROYECTO/, /Faro 1:100 \(réplica\)/] },
    { route: `/proyectos/${tower.id}`, print: "budget-print", exportId: "budget-export", name: (d) => `Presupuesto_Torre_del_Reloj_${d}.pdf`, text: [/PRESUPUESTO/, /Maquinaria/] },
    { route: "/tareas", print: "report-print", exportId: "report-export", name: (d) => `Todos_los_empleados_${d}.pdf`, text: [/INFORME DE TAREAS/, /Montar la esfera/] },
  ];
  await withApp(t, desktop, async (app) => {
    await seed(app, data, cases[0].route);
    for (const c of cases) {
      await app.navigate(`app://localhost${c.route}`);
      await app.waitFor(() => document.readyState === "complete" && !!window.__TESSEL__);
      await closeToasts(app);

      appendFileSync(answers, "\n");
      await watchBusy(app, c.exportId);
      await click(app, c.exportId);
      await busyEnded(app, c.exportId);
      await buttonsEnabled(app, [c.print, c.exportId]);
      // Cancelled: no toast, and nothing written.
      await app.execute(() => new Promise((done) => setTimeout(done, 300)));
      assert.equal(await app.execute(() => document.querySelectorAll("[data-variant]").length), 0, `${c.exportId}: no toast after a cancel`);
      assert.deepEqual(readdirSync(out), []);

      const before = await dateStamp(app);
      appendFileSync(answers, `${out}/\n`);
      await click(app, c.exportId);
      const done = await toastText(app, "PDF generado");
      const after = await dateStamp(app);
      const [written] = readdirSync(out);
      assert.ok([c.name(before), c.name(after)].includes(written), `${c.exportId}: suggested ${written}`);
      assert.ok(done.includes(path.join(out, written)), "the toast names the path");
      assert.equal(readFileSync(path.join(out, written)).subarray(0, 5).toString(), "%PDF-");
      assert.ok(pdfPages(path.join(out, written)) >= 1);
      const text = pdfText(path.join(out, written));
      for (const expected of c.text) assert.match(text, expected);
      rmSync(path.join(out, written));
      await buttonsEnabled(app, [c.print, c.exportId]);
    }
  }, { dataHome: projectsHome(), env: { TESSEL_DIALOG_ANSWERS: answers } });
});
