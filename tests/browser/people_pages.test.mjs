// The clients, client sheet, employees and home pages in the real window, against the real core:
// the workspace is seeded through the command bridge, then the pages are used as a user would.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { ELEMENT, clickPastToasts, startDesktop, until, watchConfirmation, watchedConfirmation, withApp } from "./harness.mjs";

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

// A data folder whose settings say the first run is done, so the main shell opens at once.
function dataHome(settings = {}) {
  const dir = mkdtempSync(path.join(tmpdir(), "tessel-people-"));
  scratchDirs.push(dir);
  const home = path.join(dir, "data");
  mkdirSync(path.join(home, APP_FOLDER), { recursive: true });
  writeFileSync(path.join(home, APP_FOLDER, "settings.json"), JSON.stringify({ settings: { onboarding_completed: true, ...settings } }));
  return home;
}

// ---- records -----------------------------------------------------------------------------------

const stamp = (n) => `2026-01-01T00:00:${String(n).padStart(2, "0")}.000Z`;
let serial = 0;
const uuid = () => `00000000-0000-4000-8000-${String(++serial).padStart(12, "0")}`;

const client = (name, over = {}) => ({
  id: uuid(), name, contactPerson: "", phone: "", email: "", address: "", cifNif: "", notes: "",
  createdAt: stamp(serial), updatedAt: stamp(serial), ...over,
});
const project = (clientId, name, over = {}) => ({
  id: uuid(), clientId, displayOrder: 0, name, scaleModel: "", dimensions: "", materials: "", colorHex: "#112233",
  startDateISO: "", deliveryDateISO: "", notes: "", priority: null, status: "pending", assignedTo: null,
  createdAt: stamp(serial), updatedAt: stamp(serial), ...over,
});
const task = (projectId, order, title, over = {}) => ({
  id: uuid(), projectId, order, title, startDateISO: "", endDateISO: "", durationDays: 0, memberId: "", status: "pendiente",
  notes: "", createdAt: stamp(serial), updatedAt: stamp(serial), ...over,
});
const member = (name, lastName, over = {}) => ({
  id: uuid(), name, lastName, birthDateISO: "", mobile: "", email: "", role: "", colorHex: "#3b82f6", isActive: true,
  createdAt: stamp(serial), updatedAt: stamp(serial), ...over,
});
const budget = (projectId) => ({
  projectId, budgetStatus: "draft", taxRate: 21, discount: 0, validUntil: null, notes: "", createdAt: stamp(0), updatedAt: stamp(0),
});
const budgetLine = (projectId, order) => ({
  id: uuid(), projectId, order, concept: "Pieza", quantity: 1, unitPrice: 10, subtotal: 10, notes: "", createdAt: stamp(0), updatedAt: stamp(0),
});
const schema = (data) => ({
  schemaVersion: 1,
  data: { clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [], ...data },
});

// A local calendar date `offset` days from today, as the program stores it.
function dayFromToday(offset) {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
}

// ---- page helpers ------------------------------------------------------------------------------

const waitIn = (app, what, fn, ...args) => until(() => app.execute(fn, ...args), { what });

// Saves the workspace through the core, then opens `route` afresh so the interface reads it.
async function seed(app, data, route) {
  await app.waitFor(() => !!document.querySelector('[data-testid="app-sidebar"]'), { what: "the main shell" });
  const snapshot = await app.invoke("workspace_save_schema", { schema: schema(data) });
  assert.equal(snapshot.status, "ok", JSON.stringify(snapshot));
  await open(app, route);
}

async function open(app, route) {
  await app.navigate(`app://localhost${route}`);
  await app.waitFor(() => document.readyState === "complete" && !!document.querySelector('[data-testid="app-sidebar"]'), {
    what: `the page ${route}`,
  });
}

async function find(app, xpath) {
  return until(async () => (await app.command("POST", "/element", { using: "xpath", value: xpath }))?.[ELEMENT], { what: xpath });
}

const literal = (text) => (text.includes('"') ? `concat("${text.split('"').join(`", '"', "`)}")` : `"${text}"`);

const click = async (app, xpath) => clickPastToasts(app, await find(app, xpath));

const clickButton = (app, text, scope = "") => click(app, `${scope}//button[normalize-space(.)=${literal(text)}]`);

async function typeInto(app, xpath, text) {
  const id = await find(app, xpath);
  await app.command("POST", `/element/${id}/clear`, {});
  await app.command("POST", `/element/${id}/value`, { text });
}

// The names in the first text column of the page's table, top to bottom.
const rowNames = (app) =>
  app.execute(() => [...document.querySelectorAll(".app-table-panel tbody tr")].map((row) => row.cells[1].textContent.trim()));

const waitForRows = (app, expected, nameOf = (text) => text) =>
  until(async () => {
    const rows = (await rowNames(app)).map(nameOf);
    return JSON.stringify(rows) === JSON.stringify(expected) ? rows : null;
  }, { what: `the rows ${JSON.stringify(expected)}` });

const toastText = (app, title) =>
  waitIn(
    app,
    `the toast "${title}"`,
    (title) => [...document.querySelectorAll("[data-variant]")].map((t) => t.textContent).find((text) => text.includes(title)),
    title,
  );

const toastVariant = (app, title) =>
  app.execute(
    (title) => [...document.querySelectorAll("[data-variant]")].find((t) => t.textContent.includes(title))?.getAttribute("data-variant"),
    title,
  );

// Opens the row menu of the row whose first text cell is `name` and picks `entry`.
async function rowMenu(app, name, entry) {
  await click(app, `//tbody/tr[td[2][starts-with(normalize-space(.), ${literal(name)})]]//button[@aria-haspopup="menu"]`);
  await click(app, `//*[@role="menuitem"][normalize-space(.)=${literal(entry)}]`);
}

const alertDialog = '//*[@role="alertdialog"]';
// The titles a watched confirmation showed, each once.
const titlesSeen = (seen) => [...new Set(seen.filter((s) => s.title !== null).map((s) => s.title))];
const dialogGone = (app) => waitIn(app, "the dialog to close", () => !document.querySelector('[role="alertdialog"], [role="dialog"]'));

// ---- tests -------------------------------------------------------------------------------------

describe("clients page", () => {
  test("a search without accents finds the accented name, and the sheet opens from its row", async (t) => {
    const jose = client("José Martín", { phone: "600 111 222", address: "Calle Mayor 1" });
    const data = { clients: [client("Ana Ruiz"), jose, client("Taller Norte", { contactPerson: "Lucía Peña" })] };
    await withApp(t, desktop, async (app) => {
      await seed(app, data, "/clientes");
      await waitForRows(app, ["Ana Ruiz", "José Martín", "Taller Norte"]);
      await typeInto(app, '//input[@placeholder="Buscar cliente..."]', "jose");
      await waitForRows(app, ["José Martín"]);
      await typeInto(app, '//input[@placeholder="Buscar cliente..."]', "PENA");
      await waitForRows(app, ["Taller Norte"]);
      await typeInto(app, '//input[@placeholder="Buscar cliente..."]', "calle mayor");
      await waitIn(app, "the no-results panel", () => document.body.textContent.includes("No se encontraron resultados"));

      await typeInto(app, '//input[@placeholder="Buscar cliente..."]', "jos");
      await click(app, `//tbody/tr[td[2][normalize-space(.)="José Martín"]]/td[2]`);
      await until(async () => (await app.url()).endsWith(`/clientes/${jose.id}`), { what: "the client sheet" });
      // The address changes before the list page gives way to the sheet: its heading "Clientes"
      // may still be there for a moment.
      const sheet = await waitIn(app, "the sheet", () => {
        const heading = document.querySelector("h1")?.textContent;
        return heading && heading !== "Clientes" ? { heading, text: document.querySelector(".app-page").textContent } : null;
      });
      assert.equal(sheet.heading, "José Martín");
      assert.match(sheet.text, /Teléfono600 111 222/);
      assert.match(sheet.text, /Este cliente no tiene proyectos aun\./);
      await clickButton(app, "Nuevo Proyecto");
      await until(async () => (await app.url()).endsWith(`/proyectos?clientId=${jose.id}`), { what: "the projects page for the client" });
    }, { dataHome: dataHome() });
  });

  test("deleting a client takes its projects, tasks and budgets with it, and they stay gone after a restart", async (t) => {
    const home = dataHome();
    const doomed = client("Maquetas Sur");
    const kept = client("Taller Norte");
    const p1 = project(doomed.id, "Faro");
    const p2 = project(doomed.id, "Puerto");
    const p3 = project(kept.id, "Molino");
    const data = {
      clients: [doomed, kept],
      projects: [p1, p2, p3],
      tasks: [task(p1.id, 1, "Cortar"), task(p1.id, 2, "Pintar"), task(p2.id, 1, "Montar"), task(p3.id, 1, "Lijar")],
      budgets: [budget(p1.id), budget(p3.id)],
      budgetLines: [budgetLine(p1.id, 1), budgetLine(p3.id, 1)],
    };
    await withApp(t, desktop, async (app) => {
      await seed(app, data, "/clientes");
      await waitForRows(app, ["Maquetas Sur", "Taller Norte"]);
      await rowMenu(app, "Maquetas Sur", "Eliminar");
      const confirmation = await waitIn(app, "the confirmation", () => document.querySelector('[role="alertdialog"]')?.textContent);
      assert.match(confirmation, /Eliminar cliente "Maquetas Sur"\?/);
      assert.match(confirmation, /Se eliminaran 2 proyecto\(s\) y todas sus tareas asociadas\./);
      await watchConfirmation(app, ".app-table-panel tbody tr");
      await clickButton(app, "Eliminar", alertDialog);
      assert.match(await toastText(app, "Cliente eliminado"), /Se eliminaron 2 proyecto\(s\) asociado\(s\)\./);
      await waitForRows(app, ["Taller Norte"]);
      // While it fades out, the question keeps the name it asked about.
      await dialogGone(app);
      assert.deepEqual(titlesSeen(await watchedConfirmation(app)), ['Eliminar cliente "Maquetas Sur"?']);
    }, { dataHome: home });

    await withApp(t, desktop, async (app) => {
      const { schema: stored } = await app.invoke("workspace_bootstrap");
      const d = stored.data;
      assert.deepEqual(d.clients.map((c) => c.name), ["Taller Norte"]);
      assert.deepEqual(d.projects.map((p) => p.name), ["Molino"]);
      assert.deepEqual(d.tasks.map((x) => x.title), ["Lijar"]);
      assert.deepEqual(d.budgets.map((b) => b.projectId), [p3.id]);
      assert.deepEqual(d.budgetLines.map((l) => l.projectId), [p3.id]);
    }, { dataHome: home });
  });

  test("a save refused because config.json names another file keeps the dialog and what was typed", async (t) => {
    const home = dataHome();
    const config = path.join(home, APP_FOLDER, "config.json");
    await withApp(t, desktop, async (app) => {
      await open(app, "/clientes");
      await clickButton(app, "Añadir primer cliente");
      await typeInto(app, '//*[@id="client-name"]', "Maquetas Este");
      await typeInto(app, '//*[@id="client-phone"]', "600 123 456");
      // What a second copy of the program once did: re-point config.json while this one runs.
      const own = readFileSync(config, "utf8");
      writeFileSync(config, JSON.stringify({ dbPath: path.join(home, "otro.tessel") }, null, 2));
      await clickButton(app, "Crear", '//*[@role="dialog"]');
      await toastText(app, "No se pudo crear el cliente.");
      assert.equal(await toastVariant(app, "No se pudo crear el cliente."), "destructive");
      const shown = await app.execute(() => ({
        name: document.getElementById("client-name")?.value,
        phone: document.getElementById("client-phone")?.value,
        shell: !!document.querySelector('[data-testid="app-sidebar"]') && !document.querySelector('[data-testid="onboarding"]'),
      }));
      assert.deepEqual(shown, { name: "Maquetas Este", phone: "600 123 456", shell: true });

      // Once the file is the program's again, the same form saves.
      writeFileSync(config, own);
      await clickButton(app, "Crear", '//*[@role="dialog"]');
      await toastText(app, "Cliente creado");
      await dialogGone(app);
      await waitForRows(app, ["Maquetas Este"]);
    }, { dataHome: home });
  });
});

describe("employees page", () => {
  const lockFile = (home) => path.join(home, APP_FOLDER, "mi-taller.tessel.lock");

  test("an employee named by a task cannot be deleted, alone or in a bulk delete; a failed save is reported apart", async (t) => {
    const home = dataHome();
    const busy = member("Ana", "Pérez");
    const free = member("Luis", "Abad");
    // A colour stored empty or short is drawn as its normal form.
    const spare = member("Marta", "Zubiri", { colorHex: "" });
    free.colorHex = " #0a0 ";
    const c = client("Taller");
    const p = project(c.id, "Faro");
    const data = { clients: [c], projects: [p], tasks: [task(p.id, 1, "Pintar", { memberId: busy.id })], members: [busy, free, spare] };
    await withApp(t, desktop, async (app) => {
      await seed(app, data, "/empleados");
      await waitForRows(app, ["Abad, Luis", "Pérez, Ana", "Zubiri, Marta"]);
      const marks = await app.execute(() =>
        [...document.querySelectorAll(".app-table-panel tbody tr")].map((row) => getComputedStyle(row.cells[1].querySelector("span")).backgroundColor));
      assert.deepEqual(marks, ["rgb(0, 170, 0)", "rgb(59, 130, 246)", "rgb(59, 130, 246)"]);

      await rowMenu(app, "Pérez, Ana", "Eliminar");
      assert.match(await waitIn(app, "the confirmation", () => document.querySelector('[role="alertdialog"]')?.textContent), /Eliminar empleado "Pérez, Ana"\?/);
      await watchConfirmation(app, ".app-table-panel tbody tr");
      await clickButton(app, "Eliminar", alertDialog);
      assert.match(await toastText(app, "Error"), /No se puede borrar porque tiene tareas asignadas\./);
      assert.equal(await toastVariant(app, "Error"), "destructive");
      await waitForRows(app, ["Abad, Luis", "Pérez, Ana", "Zubiri, Marta"]);
      await dialogGone(app);
      assert.deepEqual(titlesSeen(await watchedConfirmation(app)), ['Eliminar empleado "Pérez, Ana"?']);

      // Ana (tasks) and Luis (free) together: one deleted, one skipped.
      await click(app, '//tbody/tr[td[2][starts-with(normalize-space(.), "Pérez, Ana")]]//button[@role="checkbox"]');
      await click(app, '//tbody/tr[td[2][starts-with(normalize-space(.), "Abad, Luis")]]//button[@role="checkbox"]');
      await waitIn(app, "the bulk bar", () => document.querySelector('[data-testid="bulk-action-bar"]')?.textContent.includes("2 seleccionados"));
      await clickButton(app, "Eliminar seleccionados");
      assert.match(await waitIn(app, "the bulk confirmation", () => document.querySelector('[role="alertdialog"]')?.textContent), /¿Eliminar 2 empleados\?/);
      await clickButton(app, "Eliminar", alertDialog);
      await toastText(app, "1 eliminados, 1 omitidos por tener tareas asignadas");
      assert.equal(await toastVariant(app, "1 eliminados"), "default");
      await waitForRows(app, ["Pérez, Ana", "Zubiri, Marta"]);

      // A save the core refuses (the lock file taken over by another program) is a failure,
      // not a member skipped for their tasks.
      await click(app, '//tbody/tr[td[2][starts-with(normalize-space(.), "Pérez, Ana")]]//button[@role="checkbox"]');
      await click(app, '//tbody/tr[td[2][starts-with(normalize-space(.), "Zubiri, Marta")]]//button[@role="checkbox"]');
      const lock = JSON.parse(readFileSync(lockFile(home), "utf8"));
      writeFileSync(lockFile(home), JSON.stringify({ ...lock, ownerToken: "ffffffff-ffff-4fff-8fff-ffffffffffff" }));
      await clickButton(app, "Eliminar seleccionados");
      await clickButton(app, "Eliminar", alertDialog);
      const failed = await toastText(app, "No se pudieron eliminar 1 empleado(s).");
      assert.match(failed, /0 eliminados, 1 omitidos por tener tareas asignadas/);
      assert.equal(await toastVariant(app, "No se pudieron eliminar"), "destructive");
      writeFileSync(lockFile(home), JSON.stringify(lock));
    }, { dataHome: home });

    await withApp(t, desktop, async (app) => {
      const { schema: stored } = await app.invoke("workspace_bootstrap");
      assert.deepEqual(stored.data.members.map((m) => m.name).sort(), ["Ana", "Marta"]);
    }, { dataHome: home });
  });
});

describe("employee dialog", () => {
  test("a new employee with a picked birth date shows its age, and the switch turns it inactive", async (t) => {
    const home = dataHome();
    await withApp(t, desktop, async (app) => {
      await open(app, "/empleados");
      await clickButton(app, "Añadir primer empleado");
      // A blank name is refused and the dialog stays.
      await typeInto(app, '//*[@id="member-name"]', "   ");
      await clickButton(app, "Crear", '//*[@role="dialog"]');
      assert.match(await toastText(app, "Error"), /El nombre es obligatorio\./);
      await typeInto(app, '//*[@id="member-name"]', "Ana");
      await typeInto(app, '//*[@id="member-last-name"]', "Pérez");
      assert.equal(await app.execute(() => document.getElementById("member-age").value), "Sin fecha");
      await click(app, '//*[@id="member-birth"]');
      // The calendar slides in; a day is picked once it stands still.
      await waitIn(app, "the calendar", () => !!document.querySelector("[data-day]") && document.getAnimations().length === 0);
      // The first day of this month: nobody born then is a year old yet.
      await click(app, '//*[@role="dialog"]//td[not(@data-outside)]//button[normalize-space(.)="1"]');
      await waitIn(app, "the age", () => document.getElementById("member-age").value === "0 anos");
      await clickButton(app, "Crear", '//*[@role="dialog"]');
      await toastText(app, "Empleado creado");
      await dialogGone(app);
      await waitForRows(app, ["Pérez, Ana"], (text) => text.split("Nacimiento")[0]);
      assert.equal(await app.execute(() => document.querySelector(".app-table-panel tbody tr").cells[2].textContent), "0");

      await click(app, '//button[@role="switch"][@aria-label="Cambiar estado de Pérez, Ana"]');
      await toastText(app, "Empleado desactivado");
      await waitIn(app, "the inactive badge", () => document.querySelector(".app-table-panel tbody tr").textContent.includes("Inactivo"));
    }, { dataHome: home });
  });
});

describe("home dashboard", () => {
  test("the tiles and the attention panel count the seeded workspace", async (t) => {
    const c1 = client("Maquetas Sur");
    const c2 = client("Taller Norte");
    const c3 = client("Sin proyectos");
    const data = {
      clients: [c1, c2, c3],
      projects: [
        project(c1.id, "Faro", { status: "in_progress", priority: "urgent", deliveryDateISO: dayFromToday(0) }),
        project(c1.id, "Puerto", { status: "paused", priority: "high", deliveryDateISO: dayFromToday(7) }),
        project(c2.id, "Molino", { status: "in_progress", deliveryDateISO: dayFromToday(8) }),
        project(c2.id, "Torre", { status: "completed", priority: "urgent", deliveryDateISO: dayFromToday(1) }),
      ],
      members: [member("Ana", "Pérez"), member("Luis", "Abad", { isActive: false }), member("Marta", "Zubiri")],
    };
    // Tasks hang from the projects above: two pending, one in progress, one finished.
    const [faro, puerto, molino] = data.projects;
    data.tasks = [
      task(faro.id, 1, "Cortar", { endDateISO: dayFromToday(-1) }),
      task(faro.id, 2, "Pintar", { status: "en_curso", endDateISO: dayFromToday(3) }),
      task(puerto.id, 1, "Montar", { endDateISO: dayFromToday(4) }),
      task(molino.id, 1, "Lijar", { status: "finalizada", endDateISO: dayFromToday(-2) }),
    ];

    await withApp(t, desktop, async (app) => {
      await app.waitFor(() => !!document.querySelector('[data-testid="app-sidebar"]'), { what: "the main shell" });
      // An empty workspace first: five zeros and nothing to review.
      const empty = await waitIn(app, "the tiles", () => {
        const values = [...document.querySelectorAll("[data-metric]")].map((tile) => tile.querySelector("[data-metric-value]").textContent);
        return values.length === 5 ? { values, text: document.querySelector("[data-attention-panel]").textContent } : null;
      });
      assert.deepEqual(empty.values, ["0", "0", "0", "0", "0"]);
      assert.match(empty.text, /Todo bajo control/);

      await seed(app, data, "/");
      const tiles = await waitIn(app, "the counted tiles", () => {
        const tiles = Object.fromEntries(
          [...document.querySelectorAll("[data-metric]")].map((tile) => [tile.dataset.metric, tile.querySelector("[data-metric-value]").textContent]),
        );
        return tiles.clients === "3" ? tiles : null;
      });
      assert.deepEqual(tiles, { clients: "3", projects: "2", tasks: "2", employees: "2", calendar: "2" });

      const panel = await app.execute(() => {
        const root = document.querySelector("[data-attention-panel]");
        return {
          total: root.querySelector("[data-attention-total]")?.textContent,
          rows: [...root.querySelectorAll("button")].map((row) => row.querySelector("p")?.textContent),
        };
      });
      assert.equal(panel.total, "4");
      assert.deepEqual(panel.rows, ["Faro", "Puerto", "Cortar", "Pintar"]);

      // A watch row leads to its project's sheet; the calendar tile to the projects page.
      await click(app, '//*[@data-attention-panel]//button[.//p[normalize-space(.)="Cortar"]]');
      await until(async () => (await app.url()).endsWith(`/proyectos/${faro.id}`), { what: "the project sheet" });
      await open(app, "/");
      await click(app, '//button[@data-metric="calendar"]');
      await until(async () => (await app.url()).endsWith("/proyectos"), { what: "the projects page" });
    }, { dataHome: dataHome() });
  });

  test("a long list of tasks to watch draws only the rows near the view and scrolls to its last task", async (t) => {
    const c = client("Museo");
    const p = project(c.id, "Estación", { status: "in_progress" });
    const total = 1500;
    const title = (n) => `Tarea ${String(n).padStart(4, "0")}`;
    const data = { clients: [c], projects: [p], tasks: Array.from({ length: total }, (_, i) => task(p.id, i + 1, title(i + 1), { endDateISO: dayFromToday(-2) })) };
    await withApp(t, desktop, async (app) => {
      await app.waitFor(() => !!document.querySelector('[data-testid="app-sidebar"]'), { what: "the main shell" });
      await seed(app, data, "/");
      const shown = () => [...document.querySelectorAll("[data-attention-rows] button p:first-child")].map((p) => p.textContent);
      const first = await waitIn(app, "the watch list", (total, shown) => {
        const list = document.querySelectorAll("[data-attention-rows]");
        const rows = (0, eval)(shown)();
        return list.length === 1 && list[0].dataset.attentionRows === String(total) && rows.length > 0 ? rows : null;
      }, total, `(${shown})`);
      assert.equal(first[0], title(1));
      assert.ok(first.length < 100, `only the rows near the view are drawn (${first.length})`);
      assert.equal(await app.execute(() => document.querySelector("[data-attention-total]").textContent), String(total));

      await app.execute(() => {
        const rows = document.querySelector("[data-attention-rows]");
        rows.parentElement.scrollTop = rows.parentElement.scrollHeight;
      });
      const last = await waitIn(app, "the last task drawn", (last, shown) => {
        const rows = (0, eval)(shown)();
        return rows.includes(last) ? rows : null;
      }, title(total), `(${shown})`);
      assert.ok(!last.includes(title(1)), "the first task is no longer drawn");

      // In a window narrower than the wide layout the panel stops scrolling on its own and the
      // page scrolls the list: the rows follow that scrolling instead.
      await app.invoke("plugin:window|toggle_maximize");
      await waitIn(app, "the narrow layout", () => innerWidth < 1280);
      const scrollPage = (to) =>
        app.execute((to) => {
          let node = document.querySelector("[data-attention-rows]").parentElement;
          while (!["auto", "scroll"].includes(getComputedStyle(node).overflowY)) node = node.parentElement;
          node.scrollTop = to === "end" ? node.scrollHeight : 0;
          return !!node.closest("[data-attention-panel]");
        }, to);
      assert.equal(await scrollPage("start"), false, "the page, not the panel, scrolls");
      await waitIn(app, "the first task drawn again", (first, shown) => (0, eval)(shown)().includes(first), title(1), `(${shown})`);
      await scrollPage("end");
      await waitIn(app, "the last task drawn again", (last, shown) => (0, eval)(shown)().includes(last), title(total), `(${shown})`);
    }, { dataHome: dataHome() });
  });
});
