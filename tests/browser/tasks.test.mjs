// The tasks page in the real window against the real core: tasks created, edited, deleted and
// reordered through the page are read back from the data file, also after a restart.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { ELEMENT, answerDialog, clickPastToasts, dialogAnswerPipe, pointerActions, startDesktop, until, withApp } from "./harness.mjs";

const APP_FOLDER = "com.pelmorant.tessel";

let desktop;
const scratchDirs = [];
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
  for (const dir of scratchDirs) rmSync(dir, { recursive: true, force: true });
});

// A data folder of a machine that has run before, in Spanish, its daily backup already made.
function dataHome() {
  const home = mkdtempSync(path.join(tmpdir(), "tessel-tasks-"));
  scratchDirs.push(home);
  mkdirSync(path.join(home, APP_FOLDER), { recursive: true });
  writeFileSync(path.join(home, APP_FOLDER, "settings.json"), JSON.stringify({ settings: { onboarding_completed: true, locale: "es", last_auto_backup_at: new Date().toISOString() } }));
  return home;
}

const pad = (n) => String(n).padStart(2, "0");
const now = new Date();
// A day of the month the calendars open on (days 10 to 20 are never shown as another month's).
const day = (d) => `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(d)}`;
const stamp = (n) => `2026-01-01T00:00:${pad(n)}.000Z`;

const uuid = (kind, n) => `00000000-0000-4000-8000-${kind}${String(n).padStart(11, "0")}`;
const CLIENT = uuid("c", 1);
const PROJECT_A = uuid("a", 1); // "Maqueta Estación"
const PROJECT_B = uuid("b", 1); // "Barco"
const ANA = uuid("e", 1);
const LUIS = uuid("e", 2);

function record(kind, over) {
  const base = {
    client: { name: "", contactPerson: "", phone: "", email: "", address: "", cifNif: "", notes: "" },
    project: {
      clientId: CLIENT, displayOrder: 0, name: "", scaleModel: "", dimensions: "", materials: "", colorHex: "#3B82F6",
      startDateISO: "", deliveryDateISO: "", notes: "", priority: null, status: "pending", assignedTo: null,
    },
    task: { startDateISO: day(10), endDateISO: day(12), durationDays: 3, memberId: "", status: "pendiente", notes: "" },
    member: { lastName: "", birthDateISO: "", mobile: "", email: "", role: "", colorHex: "#10B981", isActive: true },
  }[kind];
  return { ...base, createdAt: stamp(0), updatedAt: stamp(0), ...over };
}

function seedSchema() {
  const task = (n, projectId, order, title, over = {}) =>
    record("task", { id: uuid("f", n), projectId, order, title, createdAt: stamp(n), updatedAt: stamp(n), ...over });
  return {
    schemaVersion: 1,
    data: {
      clients: [record("client", { id: CLIENT, name: "Cliente" })],
      projects: [record("project", { id: PROJECT_A, name: "Maqueta Estación" }), record("project", { id: PROJECT_B, name: "Barco" })],
      members: [
        record("member", { id: ANA, name: "Ana", lastName: "García" }),
        record("member", { id: LUIS, name: "Luis", lastName: "Pérez", isActive: false }),
      ],
      tasks: [
        task(1, PROJECT_A, 1, "Corte de piezas", { memberId: ANA }),
        task(2, PROJECT_A, 2, "Pintura base", { status: "en_curso" }),
        task(3, PROJECT_A, 3, "Montaje", { memberId: LUIS, startDateISO: day(15), endDateISO: day(18) }),
        task(4, PROJECT_A, 4, "Barnizado", { status: "finalizada", startDateISO: day(19), endDateISO: day(20) }),
        task(5, PROJECT_B, 1, "Casco", { memberId: ANA }),
      ],
      budgets: [],
      budgetLines: [],
    },
  };
}

// ---- page helpers ----------------------------------------------------------------------------

const waitIn = (app, what, fn, ...args) => until(() => app.execute(fn, ...args), { what });

async function find(app, using, value) {
  return until(async () => {
    try {
      return (await app.command("POST", "/element", { using, value }))?.[ELEMENT];
    } catch {
      return null;
    }
  }, { what: value });
}

const css = (app, selector) => find(app, "css selector", selector);
const xpathText = (text) => (text.includes('"') ? `'${text}'` : `"${text}"`);


const click = async (app, selector) => clickPastToasts(app, await css(app, selector));

// The first visible element with exactly this text (buttons, options, menu entries).
async function clickText(app, text, tag = "*") {
  const id = await find(app, "xpath", `//${tag}[normalize-space(.)=${xpathText(text)}][not(ancestor-or-self::*[@hidden])]`);
  await clickPastToasts(app, id);
}

async function typeInto(app, selector, text) {
  const id = await css(app, selector);
  await app.command("POST", `/element/${id}/clear`, {});
  if (text) await app.command("POST", `/element/${id}/value`, { text });
}

// Waits for a toast holding `text` and answers its whole text and variant.
const toast = (app, text) =>
  waitIn(
    app,
    `the toast "${text}"`,
    (text) => {
      const found = [...document.querySelectorAll("[data-variant]")].find((t) => t.textContent.includes(text));
      return found ? { text: found.textContent, variant: found.getAttribute("data-variant") } : null;
    },
    text,
  );

// The titles of the rows as shown, top to bottom.
const rowTitles = (app) =>
  app.execute(() => [...document.querySelectorAll('[data-testid="task-rows"] [role="row"]')].map((row) => row.children[row.querySelector('[aria-label^="Reordenar"]') ? 3 : 2].textContent));

// Waits until the rows show `expected` (a drop or a save re-renders the list), then checks it.
async function expectRows(app, expected) {
  await until(async () => JSON.stringify(await rowTitles(app)) === JSON.stringify(expected), { what: `rows ${expected.join()}`, timeoutMs: 5000 }).catch(() => {});
  assert.deepEqual(await rowTitles(app), expected);
}

async function openTasks(app) {
  await app.navigate("app://localhost/tareas");
  await app.waitFor(() => document.readyState === "complete" && !!window.__TESSEL__);
  await app.waitFor(() => !!document.querySelector('[data-testid="task-table"], [data-testid="tasks-empty"]'), { what: "the tasks page" });
}

// Starts on a data file holding the seed.
async function seeded(app) {
  await app.waitFor(() => !!document.querySelector('[data-testid="app-sidebar"]'), { what: "the main shell" });
  const answer = await app.invoke("workspace_save_schema", { schema: seedSchema() });
  assert.equal(answer.status, "ok");
  await openTasks(app);
}

const storedTasks = async (app) => (await app.invoke("workspace_get_snapshot")).schema.data.tasks;

// Popovers zoom in and dropped rows slide back: a click is aimed only once nothing moves.
const settled = (app) =>
  waitIn(app, "the page to settle", () => document.getAnimations().every((a) => a.playState !== "running" || a.effect?.target?.closest?.("[data-variant]")));

async function pickSelect(app, testId, optionText) {
  await click(app, `[data-testid="${testId}"]`);
  await settled(app);
  await clickText(app, optionText, "*[@role='option']");
  await waitIn(app, "the list to close", () => !document.querySelector('[role="listbox"]'));
}

async function pickDay(app, fieldLabel, dayNumber) {
  await click(app, `button[aria-label="${fieldLabel}"]`);
  await settled(app);
  const id = await find(app, "xpath", `//*[@role="dialog"]//td[not(@data-outside)]//button[normalize-space(.)="${dayNumber}"]`);
  await clickPastToasts(app, id);
  await waitIn(app, "the calendar to close", () => !document.querySelector(".rdp-root"));
}

// The pointer actions of one drag from `start` to the height `endY`, in small steps as a hand
// moves.
function dragActions(start, endY) {
  const steps = 8;
  const actions = [
    { type: "pointerMove", duration: 0, origin: "viewport", x: start.x, y: start.y },
    { type: "pointerDown", button: 0 },
    { type: "pointerMove", duration: 50, origin: "viewport", x: start.x, y: start.y + (endY > start.y ? 8 : -8) },
  ];
  for (let i = 1; i <= steps; i += 1) {
    actions.push({ type: "pointerMove", duration: 16, origin: "viewport", x: start.x, y: Math.round(start.y + ((endY - start.y) * i) / steps) });
  }
  actions.push({ type: "pause", duration: 100 }, { type: "pointerUp", button: 0 });
  return actions;
}

const performPointer = pointerActions;

const rectOf = (app, id) => app.command("GET", `/element/${id}/rect`);
const centre = (r) => ({ x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) });
const rowOf = (app, title) => find(app, "xpath", `//*[@data-testid="task-rows"]//*[@role="row"][.//*[normalize-space(.)=${xpathText(title)}]]`);

// Drags the handle of the row titled `from` onto the row titled `to`.
async function drag(app, from, to) {
  await settled(app);
  const start = centre(await rectOf(app, await css(app, `button[aria-label="Reordenar tarea ${from}"]`)));
  const end = centre(await rectOf(app, await rowOf(app, to)));
  await performPointer(app, dragActions(start, end.y));
}

const orderOf = (tasks, projectId) =>
  tasks.filter((t) => t.projectId === projectId).sort((a, b) => a.order - b.order).map((t) => t.title);

// ---- tests -----------------------------------------------------------------------------------

describe("tasks page", () => {
  test("create, edit and delete a task; the dialog's checks in order", async (t) => {
    await withApp(t, desktop, async (app) => {
      await seeded(app);
      assert.equal(await app.execute(() => document.querySelector('[data-testid="task-count"]').textContent), "5 tarea(s)");

      // The checks of the save button, first failing one reported, the dialog kept open.
      await click(app, '[data-testid="task-new"]');
      await click(app, '[data-testid="task-save"]');
      assert.equal((await toast(app, "Título y proyecto son obligatorios.")).variant, "destructive");
      await typeInto(app, "#task-title", "Lijado fino");
      await click(app, '[data-testid="task-save"]');
      await toast(app, "Título y proyecto son obligatorios.");
      await pickSelect(app, "task-project", "Barco");
      // A new task starts and ends today; picking the selected day again clears the field.
      await pickDay(app, "Inicio *", now.getDate());
      assert.equal(await app.execute(() => document.querySelector('button[aria-label="Inicio *"]').textContent.trim()), "Seleccionar fecha");
      await click(app, '[data-testid="task-save"]');
      await toast(app, "La fecha de inicio es obligatoria.");
      await pickDay(app, "Inicio *", 20);
      await pickDay(app, "Fin *", now.getDate());
      await click(app, '[data-testid="task-save"]');
      await toast(app, "La fecha de fin es obligatoria.");
      await pickDay(app, "Fin *", 10);
      assert.equal(await app.execute(() => document.getElementById("task-duration").value), "-");
      await click(app, '[data-testid="task-save"]');
      await toast(app, "La fecha fin debe ser igual o posterior a la fecha inicio.");
      assert.ok(await app.execute(() => !!document.querySelector('[data-testid="task-dialog"]')), "the dialog stays open");
      await pickDay(app, "Fin *", 20);
      assert.equal(await app.execute(() => document.getElementById("task-duration").value), "1 dia(s)");
      await pickSelect(app, "task-member", "García, Ana");
      await click(app, '[data-testid="task-save"]');
      assert.equal((await toast(app, "Tarea creada")).variant, "default");
      await waitIn(app, "the dialog to close", () => !document.querySelector('[data-testid="task-dialog"]'));

      let stored = await storedTasks(app);
      const created = stored.find((task) => task.title === "Lijado fino");
      assert.deepEqual(
        [created.projectId, created.order, created.startDateISO, created.endDateISO, created.durationDays, created.memberId],
        [PROJECT_B, 2, day(20), day(20), 1, ANA],
      );

      // Edit through the row menu: the inactive responsible stays offered for the task naming him.
      const menu = await find(app, "xpath", `//*[@role="row"][.//*[normalize-space(.)="Montaje"]]//*[@data-testid="task-menu"]`);
      await clickPastToasts(app, menu);
      await clickText(app, "Editar", "*[@role='menuitem']");
      await waitIn(app, "the edit dialog", () => document.querySelector('[data-testid="task-dialog"] h2')?.textContent === "Editar tarea");
      assert.equal(await app.execute(() => document.querySelector('[data-testid="task-member"]').textContent), "Pérez, Luis (inactivo)");
      await typeInto(app, "#task-title", "Montaje final");
      await pickSelect(app, "task-status", "Finalizada");
      await click(app, '[data-testid="task-save"]');
      await toast(app, "Tarea actualizada");
      stored = await storedTasks(app);
      const edited = stored.find((task) => task.id === uuid("f", 3));
      assert.deepEqual([edited.title, edited.status, edited.order, edited.projectId], ["Montaje final", "finalizada", 3, PROJECT_A]);

      // Delete: the confirmation gives the focus to cancel and closes before the toast.
      const menu2 = await find(app, "xpath", `//*[@role="row"][.//*[normalize-space(.)="Pintura base"]]//*[@data-testid="task-menu"]`);
      await clickPastToasts(app, menu2);
      await clickText(app, "Eliminar", "*[@role='menuitem']");
      await waitIn(app, "the confirmation", () => document.activeElement?.textContent === "Cancelar");
      await click(app, '[data-testid="task-delete-confirm"]');
      await toast(app, "Tarea eliminada");
      stored = await storedTasks(app);
      assert.equal(stored.some((task) => task.title === "Pintura base"), false);
      assert.deepEqual(orderOf(stored, PROJECT_A), ["Corte de piezas", "Montaje final", "Barnizado"]);

      // Bulk delete of the ticked rows, one save each; the count in a neutral toast.
      for (const title of ["Casco", "Barnizado"]) {
        await clickPastToasts(app, await find(app, "xpath", `//*[@role="row"][.//*[normalize-space(.)="${title}"]]//button[@role="checkbox"]`));
      }
      await waitIn(app, "the bar", () => document.querySelector('[data-testid="bulk-action-bar"]')?.textContent.includes("2 seleccionados"));
      await clickText(app, "Eliminar seleccionados", "button");
      await waitIn(app, "the confirmation", () => document.body.textContent.includes("¿Eliminar 2 tareas?"));
      await click(app, '[data-testid="bulk-delete-confirm"]');
      assert.equal((await toast(app, "2 tareas eliminados")).variant, "default");
      stored = await storedTasks(app);
      assert.deepEqual(stored.map((task) => task.title).sort(), ["Corte de piezas", "Lijado fino", "Montaje final"]);
      assert.equal(await app.execute(() => !!document.querySelector('[data-testid="bulk-action-bar"]')), false);
    }, { dataHome: dataHome() });
  });

  test("filters and search narrow the list and hide the drag handles", async (t) => {
    await withApp(t, desktop, async (app) => {
      await seeded(app);
      const count = () => app.execute(() => document.querySelector('[data-testid="task-count"]').textContent);
      const handles = () => app.execute(() => document.querySelectorAll('[aria-label^="Reordenar tarea"]').length);
      assert.equal(await handles(), 5);
      // Sorted by project name: Barco before Maqueta Estación.
      await expectRows(app, ["Casco", "Corte de piezas", "Pintura base", "Montaje", "Barnizado"]);

      await typeInto(app, '[data-testid="task-search"]', "  GARCIA ");
      await waitIn(app, "the search", () => document.querySelector('[data-testid="task-count"]').textContent === "2 tarea(s)");
      await expectRows(app, ["Casco", "Corte de piezas"]);
      assert.equal(await handles(), 0);
      await typeInto(app, '[data-testid="task-search"]', "estacion");
      await waitIn(app, "the search", () => document.querySelector('[data-testid="task-count"]').textContent === "4 tarea(s)");
      await typeInto(app, '[data-testid="task-search"]', "   ");
      await waitIn(app, "every task back", () => document.querySelectorAll('[aria-label^="Reordenar tarea"]').length === 5);

      await pickSelect(app, "filter-status", "En curso");
      assert.equal(await count(), "1 tarea(s)");
      assert.equal(await handles(), 0);
      await pickSelect(app, "filter-status", "Todos los estados");
      await pickSelect(app, "filter-responsible", "Sin asignar");
      await expectRows(app, ["Pintura base", "Barnizado"]);
      await pickSelect(app, "filter-responsible", "Pérez, Luis (inactivo)");
      await expectRows(app, ["Montaje"]);
      await pickSelect(app, "filter-responsible", "Todos los empleados");
      await pickSelect(app, "filter-project", "Barco");
      await expectRows(app, ["Casco"]);
      await pickSelect(app, "filter-project", "Todos los proyectos");

      // The range touches a task's span at any day, ends included.
      await pickDay(app, "Inicio filtro", 13);
      await expectRows(app, ["Montaje", "Barnizado"]);
      await pickDay(app, "Fin filtro", 15);
      await expectRows(app, ["Montaje"]);
      // An inverted range shows its hint and the report refuses.
      await pickDay(app, "Inicio filtro", 19);
      await waitIn(app, "the hint", () => !!document.querySelector('[data-testid="invalid-range"]'));
      await click(app, '[data-testid="report-print"]');
      assert.equal((await toast(app, "La fecha fin del informe debe ser igual o posterior a la fecha inicio.")).variant, "destructive");
      await typeInto(app, '[data-testid="task-search"]', "zzz");
      await waitIn(app, "no results", () => document.body.textContent.includes("No se encontraron resultados"));
      assert.ok(await app.execute(() => !document.querySelector('[data-testid="task-table"]')));
    }, { dataHome: dataHome() });
  });

  test("a task dragged by its handle keeps its new place after a restart", async (t) => {
    const home = dataHome();
    await withApp(t, desktop, async (app) => {
      await seeded(app);
      // Onto a task of another project: nothing moves, nothing is saved.
      await drag(app, "Casco", "Pintura base");
      await expectRows(app, ["Casco", "Corte de piezas", "Pintura base", "Montaje", "Barnizado"]);
      await drag(app, "Corte de piezas", "Montaje");
      await expectRows(app, ["Casco", "Pintura base", "Montaje", "Corte de piezas", "Barnizado"]);
      await until(async () => orderOf(await storedTasks(app), PROJECT_A).join() === "Pintura base,Montaje,Corte de piezas,Barnizado", { what: "the saved order" });
    }, { dataHome: home });
    await withApp(t, desktop, async (app) => {
      await openTasks(app);
      await expectRows(app, ["Casco", "Pintura base", "Montaje", "Corte de piezas", "Barnizado"]);
    }, { dataHome: home });
  });

  test("a second drag while the first order is being saved loses neither", async (t) => {
    const home = dataHome();
    // A dialog left waiting holds the saves of the order behind it.
    const answers = dialogAnswerPipe(home);
    await withApp(t, desktop, async (app) => {
      await seeded(app);
      // The "#" cells of the project's rows as each drop begins: they show the stored positions,
      // which change only when a saved order has come back.
      await app.execute(() => {
        window.__positionsAtDrop = [];
        document.addEventListener("pointerup", () => {
          const rows = [...document.querySelectorAll('[data-testid="task-rows"] [role="row"]')].slice(1, 5);
          window.__positionsAtDrop.push(rows.map((row) => `${row.children[3].textContent}:${row.children[2].textContent}`).join());
        }, { capture: true });
        window.__dialogAnswered = false;
        window.__TESSEL__.invoke("backup_pick_folder").finally(() => (window.__dialogAnswered = true));
      });
      try {
        await drag(app, "Barnizado", "Corte de piezas");
        await expectRows(app, ["Casco", "Barnizado", "Corte de piezas", "Pintura base", "Montaje"]);
        await drag(app, "Montaje", "Corte de piezas");
        await expectRows(app, ["Casco", "Barnizado", "Montaje", "Corte de piezas", "Pintura base"]);
        const [, atSecondDrop] = await app.execute(() => window.__positionsAtDrop);
        assert.equal(atSecondDrop, "Barnizado:4,Corte de piezas:1,Pintura base:2,Montaje:3", "the first order was still being saved");
        assert.equal(await app.execute(() => window.__dialogAnswered), false);
      } finally {
        answerDialog(answers);
      }
      await until(async () => orderOf(await storedTasks(app), PROJECT_A).join() === "Barnizado,Montaje,Corte de piezas,Pintura base", {
        what: "both moves saved",
      });
      await expectRows(app, ["Casco", "Barnizado", "Montaje", "Corte de piezas", "Pintura base"]);
    }, { dataHome: home, env: { TESSEL_DIALOG_ANSWERS: answers } });
    await withApp(t, desktop, async (app) => {
      await openTasks(app);
      await expectRows(app, ["Casco", "Barnizado", "Montaje", "Corte de piezas", "Pintura base"]);
    }, { dataHome: home });
  });

  test("a long list draws only the rows near the view, and scrolling reaches its end", async (t) => {
    const title = (n) => `Tarea ${String(n).padStart(4, "0")}`;
    const total = 1500;
    await withApp(t, desktop, async (app) => {
      await app.waitFor(() => !!document.querySelector('[data-testid="app-sidebar"]'), { what: "the main shell" });
      const schema = seedSchema();
      schema.data.tasks = Array.from({ length: total }, (_, i) =>
        record("task", { id: uuid("f", i + 1), projectId: PROJECT_A, order: i + 1, title: title(i + 1) }));
      assert.equal((await app.invoke("workspace_save_schema", { schema })).status, "ok");
      await openTasks(app);
      assert.equal(await app.execute(() => document.querySelector('[data-testid="task-rows"]').dataset.count), String(total));
      let titles = await rowTitles(app);
      assert.equal(titles[0], title(1));
      assert.ok(titles.length < 100, `${titles.length} rows drawn`);

      await app.execute(() => {
        let node = document.querySelector('[data-testid="task-rows"]');
        while (node && !/(auto|scroll)/.test(getComputedStyle(node).overflowY)) node = node.parentElement;
        node.scrollTop = node.scrollHeight;
      });
      await until(async () => (await rowTitles(app)).at(-1) === title(total), { what: "the last row drawn" });
      assert.ok(await app.execute(() => [...document.querySelectorAll('[data-testid="task-rows"] [role="row"]')].at(-1).getBoundingClientRect().bottom <= window.innerHeight));
      titles = await rowTitles(app);
      assert.ok(titles.length < 100 && !titles.includes(title(1)), `${titles.length} rows drawn, from ${titles[0]}`);
    }, { dataHome: dataHome() });
  });

  test("the task report of the listed tasks opens in the preview", async (t) => {
    await withApp(t, desktop, async (app) => {
      await seeded(app);
      await pickSelect(app, "filter-responsible", "García, Ana");
      await expectRows(app, ["Casco", "Corte de piezas"]);
      await click(app, '[data-testid="report-print"]');
      const shown = await toast(app, "Vista previa lista");
      assert.match(shown.text, /Revisa el informe y lanza la impresión desde la propia previsualización\./);
      await waitIn(app, "the preview", () => document.querySelector('[data-testid="pdf-preview"] h2')?.textContent === "Informe de tareas");
      // The busy state ends once the preview has taken the report, a moment after it shows.
      await waitIn(app, "the print button usable again", () => document.querySelector('[data-testid="report-print"]').disabled === false);
    }, { dataHome: dataHome() });
  });
});
