// The projects page, the project sheet and its budget editor in the real window, against the
// real core and a data file in a temporary data folder.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";

import { answerDialog, dialogAnswerPipe, startDesktop, until, watchConfirmation, watchedConfirmation, withApp } from "./harness.mjs";
import {
  blur, budget, budgetLine, byTestId, choose, click, clickButton, client, dataFile, dataHome, drag, find, literal, open, project,
  removeScratch, rowNames, seed, stored, task, toastText, typeInto, waitIn,
} from "./projects-helpers.mjs";

let desktop;
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
  removeScratch();
});

const rowXPath = (name) => `//tr[@data-testid="project-row"][.//*[@data-testid="project-name" and normalize-space(.)=${literal(name)}]]`;

// Hands the data file's lock to another owner, so that the core refuses every save until the
// returned function gives it back.
function takeOverLock(home) {
  const lockFile = `${dataFile(home)}.lock`;
  const lock = readFileSync(lockFile, "utf8");
  writeFileSync(lockFile, JSON.stringify({ ...JSON.parse(lock), ownerToken: "ffffffff-ffff-4fff-8fff-ffffffffffff" }));
  return () => writeFileSync(lockFile, lock);
}

const confirmDelete = '//*[@role="alertdialog"]//button[normalize-space(.)="Eliminar"]';

const toastVariant = (app, title) =>
  app.execute((title) => [...document.querySelectorAll("[data-variant]")].find((t) => t.textContent.includes(title))?.getAttribute("data-variant"), title);

async function openRowMenu(app, name, item) {
  await click(app, `${rowXPath(name)}//*[@data-testid="row-menu"]`);
  await click(app, `//*[@role="menuitem" and contains(normalize-space(.), ${literal(item)})]`);
}

describe("projects page", () => {
  test("a project created for a client from the client's link, then edited", async (t) => {
    const museo = client({ name: "Museo Marítimo" });
    await withApp(t, desktop, async (app) => {
      await seed(app, { clients: [client({ name: "Otro" }), museo] }, `/proyectos?clientId=${museo.id}`);
      await waitIn(app, "the dialog with the client chosen", (name) =>
        document.querySelector('[data-testid="project-dialog"]')?.textContent.includes(name), museo.name);
      await typeInto(app, '//*[@id="project-name"]', "  Faro 1:100 ");
      await typeInto(app, '//*[@id="project-materials"]', "Resina");
      await choose(app, '//*[@id="project-status"]', "En curso");
      await click(app, byTestId("project-save"));
      await toastText(app, "Proyecto creado");
      await waitIn(app, "the dialog to close", () => !document.querySelector('[data-testid="project-dialog"]'));
      let data = await stored(app);
      assert.equal(data.projects.length, 1);
      assert.equal(data.projects[0].name, "  Faro 1:100 ");
      assert.equal(data.projects[0].clientId, museo.id);
      assert.equal(data.projects[0].status, "in_progress");
      assert.equal(data.projects[0].colorHex, "#3B82F6");

      await openRowMenu(app, "Faro 1:100", "Editar");
      await waitIn(app, "the edit dialog", () => document.querySelector('[data-testid="project-dialog"]')?.textContent.includes("Editar proyecto"));
      await typeInto(app, '//*[@id="project-name"]', "Faro grande");
      await click(app, byTestId("project-save"));
      await toastText(app, "Proyecto actualizado");
      data = await stored(app);
      assert.equal(data.projects[0].name, "Faro grande");
      assert.equal(data.projects[0].materials, "Resina");
      assert.deepEqual(await rowNames(app), ["Faro grande"]);

      // A blank name is refused and the dialog stays open.
      await click(app, byTestId("project-new"));
      await typeInto(app, '//*[@id="project-name"]', "   ");
      await click(app, byTestId("project-save"));
      await toastText(app, "Nombre y cliente son obligatorios.");
      assert.equal((await stored(app)).projects.length, 1);
    }, { dataHome: dataHome() });
  });

  test("two projects reordered by dragging keep their order after a restart", async (t) => {
    const home = dataHome();
    const owner = client({ name: "Taller" });
    const names = ["Alfa", "Beta", "Gamma"];
    await withApp(t, desktop, async (app) => {
      await seed(app, {
        clients: [owner],
        projects: names.map((name, i) => project({ name, clientId: owner.id, displayOrder: i + 1 })),
      });
      assert.deepEqual(await rowNames(app), names);
      const height = await app.execute(() => document.querySelector('[data-testid="project-row"]').getBoundingClientRect().height);
      await drag(app, `${rowXPath("Gamma")}//*[@data-testid="reorder-handle"]`, -2 * height);
      await waitIn(app, "the new order on screen", () =>
        [...document.querySelectorAll('[data-testid="project-name"]')].map((e) => e.textContent).join() === "Gamma,Alfa,Beta");
      await waitIn(app, "the page to stay on the list", () => location.pathname === "/proyectos");
      const data = await stored(app);
      const order = Object.fromEntries(data.projects.map((p) => [p.name, p.displayOrder]));
      assert.deepEqual(order, { Gamma: 1, Alfa: 2, Beta: 3 });
    }, { dataHome: home });
    await withApp(t, desktop, async (app) => {
      await open(app, "/proyectos");
      await waitIn(app, "the rows", () => document.querySelectorAll('[data-testid="project-row"]').length === 3);
      assert.deepEqual(await rowNames(app), ["Gamma", "Alfa", "Beta"]);
    }, { dataHome: home });
  });

  test("a long list draws only the rows near the view, and scrolling reaches its end", async (t) => {
    const owner = client({ name: "Taller" });
    const name = (n) => `Proyecto ${String(n).padStart(4, "0")}`;
    const total = 1500;
    await withApp(t, desktop, async (app) => {
      await seed(app, {
        clients: [owner],
        projects: Array.from({ length: total }, (_, i) => project({ name: name(i + 1), clientId: owner.id, displayOrder: i + 1 })),
      });
      await waitIn(app, "the rows", () => document.querySelectorAll('[data-testid="project-row"]').length > 0);
      assert.equal(await app.execute(() => document.querySelector('[data-testid="project-table"]').dataset.rows), String(total));
      let names = await rowNames(app);
      assert.equal(names[0], name(1));
      assert.ok(names.length < 100, `${names.length} rows drawn`);

      await app.execute(() => {
        let node = document.querySelector('[data-testid="project-table"]');
        while (node && !/(auto|scroll)/.test(getComputedStyle(node).overflowY)) node = node.parentElement;
        node.scrollTop = node.scrollHeight;
      });
      await waitIn(app, "the last row in view", (last) => {
        const rows = [...document.querySelectorAll('[data-testid="project-row"]')];
        const row = rows.at(-1);
        return row?.querySelector('[data-testid="project-name"]').textContent === last && row.getBoundingClientRect().bottom <= window.innerHeight;
      }, name(total));
      names = await rowNames(app);
      assert.ok(names.length < 100 && !names.includes(name(1)), `${names.length} rows drawn, from ${names[0]}`);
    }, { dataHome: dataHome() });
  });

  test("Escape in the materials suggestions closes only the list; the dialog keeps what was typed", async (t) => {
    const owner = client({ name: "Taller" });
    await withApp(t, desktop, async (app) => {
      await seed(app, {
        clients: [owner],
        projects: [project({ name: "Faro", clientId: owner.id, materials: "Madera" }), project({ name: "Barco", clientId: owner.id, materials: "Resina mate" })],
      });
      await click(app, byTestId("project-new"));
      await typeInto(app, '//*[@id="project-name"]', "Molino");
      const field = await find(app, '//*[@id="project-materials"]');
      await app.command("POST", `/element/${field}/value`, { text: "ma" });
      await waitIn(app, "the suggestions", () => document.querySelectorAll('[data-testid="materials-suggestions"] [role="option"]').length === 2);
      await app.command("POST", `/element/${field}/value`, { text: "\uE00C" });
      await waitIn(app, "the suggestions to close", () => !document.querySelector('[data-testid="materials-suggestions"]'));
      // A closing dialog would have begun to leave within these frames.
      await app.execute(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 50)))));
      const shown = () => app.execute(() => ({
        dialog: document.querySelector('[data-testid="project-dialog"]')?.getAttribute("data-state") ?? "gone",
        name: document.getElementById("project-name")?.value,
        materials: document.getElementById("project-materials")?.value,
      }));
      assert.deepEqual(await shown(), { dialog: "open", name: "Molino", materials: "ma" });
      // With the list closed, Escape closes the dialog.
      await app.command("POST", `/element/${field}/value`, { text: "\uE00C" });
      await waitIn(app, "the dialog to close", () => !document.querySelector('[data-testid="project-dialog"]'));
    }, { dataHome: dataHome() });
  });

  test("a bulk delete closes its confirmation at once and reports in one toast, failures included", async (t) => {
    const home = dataHome();
    const owner = client({ name: "Taller" });
    const [alfa, beta, gamma] = ["Alfa", "Beta", "Gamma"].map((name, i) => project({ name, clientId: owner.id, displayOrder: i + 1 }));
    await withApp(t, desktop, async (app) => {
      await seed(app, { clients: [owner], projects: [alfa, beta, gamma], tasks: [task({ projectId: alfa.id }), task({ projectId: beta.id })] });
      const tick = (name) => click(app, `${rowXPath(name)}//button[@role="checkbox"]`);
      await tick("Alfa");
      await tick("Gamma");
      await waitIn(app, "the bar", () => document.querySelector('[data-testid="bulk-action-bar"]')?.textContent.includes("2 seleccionados"));
      await clickButton(app, "Eliminar seleccionados");
      await waitIn(app, "the confirmation", () => document.querySelector('[role="alertdialog"]')?.textContent.includes("¿Eliminar 2 proyectos?"));
      await watchConfirmation(app, '[data-testid="project-row"]');
      await click(app, confirmDelete);
      await toastText(app, "2 proyectos eliminados");
      assert.equal(await toastVariant(app, "2 proyectos eliminados"), "default");
      const seen = await watchedConfirmation(app);
      assert.deepEqual([...new Set(seen.filter((s) => s.title !== null).map((s) => s.title))], ["¿Eliminar 2 proyectos?"], "the question as asked");
      assert.deepEqual(seen.filter((s) => s.open && s.rows < 3), [], "no deletion while the confirmation is open");
      assert.equal(seen.find((s) => s.toasts.includes("eliminados")).open, false, "the confirmation closed before the toast");
      await waitIn(app, "the bar to go", () => !document.querySelector('[data-testid="bulk-action-bar"]'));
      assert.deepEqual(await rowNames(app), ["Beta"]);
      const data = await stored(app);
      assert.deepEqual(data.projects.map((p) => p.name), ["Beta"]);
      assert.deepEqual(data.tasks.map((x) => x.projectId), [beta.id]);

      // A deletion the core refuses is told apart: the toast says how many failed.
      await tick("Beta");
      await clickButton(app, "Eliminar seleccionados");
      const giveBack = takeOverLock(home);
      try {
        await click(app, confirmDelete);
        assert.match(await toastText(app, "0 proyectos eliminados"), /No se pudieron eliminar 1 proyecto\(s\)\./);
        assert.equal(await toastVariant(app, "0 proyectos eliminados"), "destructive");
      } finally {
        giveBack();
      }
      assert.deepEqual((await stored(app)).projects.map((p) => p.name), ["Beta"]);
    }, { dataHome: home });
  });

  test("deleting a project takes its tasks, budget and lines with it", async (t) => {
    const owner = client({ name: "Taller" });
    const doomed = project({ name: "Barco", clientId: owner.id });
    const kept = project({ name: "Tren", clientId: owner.id });
    await withApp(t, desktop, async (app) => {
      await seed(app, {
        clients: [owner],
        projects: [doomed, kept],
        tasks: [task({ projectId: doomed.id, order: 1 }), task({ projectId: doomed.id, order: 2 }), task({ projectId: kept.id })],
        budgets: [{ projectId: doomed.id, budgetStatus: "draft", taxRate: 21, discount: 0, validUntil: null, notes: "", createdAt: "2026-01-01T00:00:00Z", updatedAt: "2026-01-01T00:00:00Z" }],
        budgetLines: [{ id: "00000000-0000-4000-8000-0000000000ff", projectId: doomed.id, order: 1, concept: "Casco", quantity: 1, unitPrice: 10, subtotal: 10, notes: "", createdAt: "2026-01-01T00:00:00Z", updatedAt: "2026-01-01T00:00:00Z" }],
      });
      await openRowMenu(app, "Barco", "Eliminar");
      const confirm = await waitIn(app, "the confirmation", () => document.querySelector('[data-testid="project-delete-confirm"]')?.textContent);
      assert.match(confirm, /Eliminar proyecto "Barco"\?/);
      assert.match(confirm, /Se eliminarán 2 tarea\(s\) asociada\(s\)\./);
      await click(app, `//*[@data-testid="project-delete-confirm"]//button[normalize-space(.)="Eliminar"]`);
      assert.match(await toastText(app, "Proyecto eliminado"), /Se eliminaron 2 tarea\(s\) asociada\(s\)\./);
      const data = await stored(app);
      assert.deepEqual(data.projects.map((p) => p.name), ["Tren"]);
      assert.deepEqual(data.tasks.map((x) => x.projectId), [kept.id]);
      assert.equal(data.budgets.length, 0);
      assert.equal(data.budgetLines.length, 0);
      assert.deepEqual(await rowNames(app), ["Tren"]);
    }, { dataHome: dataHome() });
  });
});

describe("project sheet", () => {
  test("an unknown project shows the not-found state, whose link leads to the list", async (t) => {
    await withApp(t, desktop, async (app) => {
      await seed(app, {}, "/proyectos/no-such-project");
      const text = await waitIn(app, "the not-found state", () => document.querySelector('[data-testid="project-not-found"]')?.textContent);
      assert.match(text, /Proyecto no encontrado\./);
      assert.equal(await app.execute(() => !!document.querySelector('[data-testid="sheet-print"]')), false);
      await clickButton(app, "Proyectos");
      await waitIn(app, "the projects list", () => location.pathname === "/proyectos" && !!document.querySelector('[data-testid="projects-empty"]'));
    }, { dataHome: dataHome() });
  });

  // Lines 3 x 19.99, 0,5 x 7.25 and 2 x 12.5 with a discount of 10 and VAT 21.
  const lines = [["Casco", "3", "19.99"], ["Mástil", "0,5", "7.25"], ["Velas", "2", "12.5"]];
  for (const [locale, expected] of [
    ["es", { lines: ["59,97 €", "3,63 €", "25,00 €"], subtotal: "88,60 €", base: "78,60 €", tax: "16,51 €", total: "95,11 €", taxLabel: "IVA 21.00%" }],
    ["en", { lines: ["€59.97", "€3.63", "€25.00"], subtotal: "€88.60", base: "€78.60", tax: "€16.51", total: "€95.11", taxLabel: "VAT 21.00%" }],
  ]) {
    test(`a budget of three lines totals to the cent (${locale})`, async (t) => {
      const owner = client({ name: "Museo" });
      const model = project({ name: "Faro", clientId: owner.id });
      await withApp(t, desktop, async (app) => {
        await seed(app, { clients: [owner], projects: [model] }, `/proyectos/${model.id}`);
        await click(app, byTestId("budget-create"));
        await toastText(app, locale === "en" ? "Budget created" : "Presupuesto creado");
        for (let i = 0; i < lines.length; i += 1) {
          await click(app, byTestId("budget-add-line"));
          await waitIn(app, `line ${i + 1}`, (n) => document.querySelectorAll('[data-testid="budget-line"]').length === n, i + 1);
          const line = `(//*[@data-testid="budget-line"])[${i + 1}]`;
          await typeInto(app, `${line}//*[@data-testid="line-concept"]`, lines[i][0]);
          await typeInto(app, `${line}//*[@data-testid="line-quantity"]`, lines[i][1]);
          await typeInto(app, `${line}//*[@data-testid="line-price"]`, lines[i][2]);
          await blur(app);
        }
        await typeInto(app, byTestId("budget-discount"), "10");
        await blur(app);
        const shown = () => app.execute(() => ({
          lines: [...document.querySelectorAll('[data-testid="line-subtotal"]')].map((e) => e.textContent.replace(/\u00a0/g, " ")),
          subtotal: document.querySelector('[data-testid="total-subtotal"]').textContent.replace(/\u00a0/g, " "),
          base: document.querySelector('[data-testid="total-base"]').textContent.replace(/\u00a0/g, " "),
          tax: document.querySelector('[data-testid="total-tax"]').textContent.replace(/\u00a0/g, " "),
          total: document.querySelector('[data-testid="total-total"]').textContent.replace(/\u00a0/g, " "),
          taxLabel: document.querySelector('[data-testid="total-tax"]').previousElementSibling.textContent,
        }));
        const same = (a, b) => Object.keys(b).every((key) => JSON.stringify(a[key]) === JSON.stringify(b[key]));
        await until(async () => same(await shown(), expected), { what: "the totals" }).catch(async (e) => {
          throw new Error(`${e.message}: ${JSON.stringify(await shown())}`);
        });
        const data = await until(async () => {
          const now = await stored(app);
          return now.budgets[0]?.discount === 10 && now.budgetLines.every((l) => l.concept) ? now : null;
        }, { what: "the stored budget" });
        assert.deepEqual(
          data.budgetLines.map((l) => [l.concept, l.quantity, l.unitPrice, l.subtotal]),
          [["Casco", 3, 19.99, 59.97], ["Mástil", 0.5, 7.25, 3.63], ["Velas", 2, 12.5, 25]],
        );
        assert.equal(data.budgets[0].discount, 10);
        assert.equal(data.budgets[0].taxRate, 21);
        // After the saves the fields show the stored amounts with two decimals.
        assert.equal(await app.execute(() => document.querySelector('[data-testid="line-quantity"]').value), "3.00");
        assert.equal(await app.execute(() => document.querySelector('[data-testid="budget-discount"]').value), "10.00");
      }, { dataHome: dataHome(locale) });
    });
  }

  // Amounts as each language writes them; what reads as no amount is refused at its field.
  for (const [locale, typed, expected] of [
    ["es", { price: "1.234,56", quantity: "abc", discountRefused: "10%", discount: "50 €", tax: "10%" }, {
      quantityMessage: "Cantidad no válida: escribe un número, como 1,5.",
      discountMessage: "Descuento no válido: escribe un importe en euros, como 50 o 50 €.",
      total: "1303,02 €",
    }],
    ["en", { price: "1,234.56", quantity: "1.234,56", discountRefused: "10%", discount: "€50", tax: "10%" }, {
      quantityMessage: "Invalid quantity: type a number, such as 1.5.",
      discountMessage: "Invalid discount: type an amount in euros, such as 50 or €50.",
      total: "€1,303.02",
    }],
  ]) {
    test(`budget amounts are read as ${locale} writes them, and what is no amount is refused at its field`, async (t) => {
      const owner = client({ name: "Museo" });
      const model = project({ name: "Faro", clientId: owner.id });
      await withApp(t, desktop, async (app) => {
        await seed(app, {
          clients: [owner],
          projects: [model],
          budgets: [budget({ projectId: model.id })],
          budgetLines: [budgetLine({ projectId: model.id, concept: "Casco", quantity: 1, unitPrice: 10, subtotal: 10 })],
        }, `/proyectos/${model.id}`);
        const value = (id) => app.execute((id) => document.querySelector(`[data-testid="${id}"]`).value, id);
        const messages = () => app.execute(() => [...document.querySelectorAll('[data-testid="amount-refused"]')].map((e) => e.textContent));

        await typeInto(app, byTestId("line-price"), typed.price);
        await blur(app);
        await until(async () => (await stored(app)).budgetLines[0].unitPrice === 1234.56, { what: "the price stored" });
        await waitIn(app, "the price shown as stored", () => document.querySelector('[data-testid="line-price"]').value === "1234.56");

        await typeInto(app, byTestId("line-quantity"), typed.quantity);
        await blur(app);
        await waitIn(app, "the quantity's message", (text) =>
          [...document.querySelectorAll('[data-testid="amount-refused"]')].some((e) => e.textContent === text), expected.quantityMessage);
        assert.equal(await value("line-quantity"), typed.quantity);

        await typeInto(app, byTestId("budget-discount"), typed.discountRefused);
        await blur(app);
        await waitIn(app, "the discount's message", (text) =>
          [...document.querySelectorAll('[data-testid="amount-refused"]')].some((e) => e.textContent === text), expected.discountMessage);
        assert.equal(await value("budget-discount"), typed.discountRefused);

        await typeInto(app, byTestId("budget-discount"), typed.discount);
        await blur(app);
        await typeInto(app, byTestId("budget-tax"), typed.tax);
        await blur(app);
        const saved = await until(async () => {
          const now = await stored(app);
          return now.budgets[0].discount === 50 && now.budgets[0].taxRate === 10 ? now : null;
        }, { what: "the discount and the rate stored" });
        assert.equal(saved.budgetLines[0].quantity, 1, "the refused quantity is not saved");
        assert.deepEqual(await messages(), [expected.quantityMessage]);
        // 1 x 1234.56 - 50 = 1184.56, and 10 % of it 118.46.
        await waitIn(app, "the total", (total) =>
          document.querySelector('[data-testid="total-total"]').textContent.replace(/\u00a0/g, " ").replace(/\./g, "") === total.replace(/\./g, ""), expected.total);
      }, { dataHome: dataHome(locale) });
    });
  }

  test("what is typed into a budget line while its earlier saves wait is kept and saved", async (t) => {
    const home = dataHome();
    const answers = dialogAnswerPipe(home);
    const owner = client({ name: "Museo" });
    const model = project({ name: "Faro", clientId: owner.id });
    await withApp(t, desktop, async (app) => {
      await seed(app, {
        clients: [owner],
        projects: [model],
        budgets: [budget({ projectId: model.id })],
        budgetLines: [budgetLine({ projectId: model.id })],
      }, `/proyectos/${model.id}`);
      const field = (name) => `(//*[@data-testid="budget-line"])[1]//*[@data-testid="line-${name}"]`;
      await waitIn(app, "the line", () => !!document.querySelector('[data-testid="line-price"]'));
      // A dialog left waiting holds the core: the concept's save waits behind it and the
      // quantity's save waits in the page, while the price is being typed.
      await app.execute(() => void window.__TESSEL__.invoke("backup_pick_folder").catch(() => {}));
      try {
        await typeInto(app, field("concept"), "Velas");
        await typeInto(app, field("quantity"), "2");
        await typeInto(app, field("price"), "12.5");
      } finally {
        answerDialog(answers);
      }
      await until(async () => (await stored(app)).budgetLines[0].quantity === 2, { what: "the quantity stored" });
      // Both answers have reached the page before the one just read; let it draw them.
      await app.execute(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done))));
      assert.equal(await app.execute(() => document.querySelector('[data-testid="line-price"]').value), "12.5");
      await blur(app);
      await waitIn(app, "the line stored and shown as stored", () =>
        document.querySelector('[data-testid="line-quantity"]').value === "2.00" && document.querySelector('[data-testid="line-price"]').value === "12.50");
      const [saved] = (await stored(app)).budgetLines;
      assert.deepEqual([saved.concept, saved.quantity, saved.unitPrice, saved.subtotal], ["Velas", 2, 12.5, 25]);
    }, { dataHome: home, env: { TESSEL_DIALOG_ANSWERS: answers } });
  });

  test("the status chosen on the sheet is stored", async (t) => {
    const owner = client({ name: "Museo", phone: "600 000 000" });
    const model = project({ name: "Faro", clientId: owner.id, priority: "urgent" });
    await withApp(t, desktop, async (app) => {
      await seed(app, { clients: [owner], projects: [model], tasks: [task({ projectId: model.id, title: "Pintar" })] }, `/proyectos/${model.id}`);
      const badges = await waitIn(app, "the badges", () => document.querySelector('[data-testid="sheet-badges"]')?.textContent);
      assert.equal(badges, "UrgentePendiente");
      await choose(app, byTestId("sheet-status"), "Finalizada");
      await toastText(app, "Estado actualizado");
      assert.equal((await stored(app)).projects[0].status, "completed");
      assert.match(await app.execute(() => document.querySelector('[data-testid="sheet-tasks"]').textContent), /Pintar/);
      assert.match(await app.execute(() => document.querySelector('[data-testid="sheet-client"]').textContent), /600 000 000/);
    }, { dataHome: dataHome() });
  });

  test("the budget and the project sheet are printed through the preview", async (t) => {
    const owner = client({ name: "Museo Marítimo" });
    const model = project({ name: "Faro 1:100 (réplica)", clientId: owner.id });
    await withApp(t, desktop, async (app) => {
      await seed(app, {
        clients: [owner],
        projects: [model],
        tasks: [task({ projectId: model.id, title: "Pintar" })],
        budgets: [budget({ projectId: model.id, budgetStatus: "sent" })],
        budgetLines: [budgetLine({ projectId: model.id, concept: "Casco", quantity: 2, unitPrice: 10, subtotal: 20 })],
      }, `/proyectos/${model.id}`);
      const previewShown = (title) =>
        until(() => app.execute((title) => {
          const preview = document.querySelector('[data-testid="pdf-preview"]');
          return !!preview && preview.textContent.includes(title) && document.querySelectorAll('[data-testid="pdf-preview-pages"] > *').length > 0;
        }, title), { what: `the preview "${title}" with its pages`, timeoutMs: 90000 });
      const closePreview = async () => {
        // Pressed from the page: the preview's pages may still be settling under the pointer.
        await app.execute(() => document.querySelector('[data-testid="pdf-preview-close"]').click());
        await waitIn(app, "the preview to close", () => !document.querySelector('[data-testid="pdf-preview"]'));
      };

      await click(app, byTestId("budget-print"));
      await toastText(app, "Vista previa lista");
      await previewShown("Presupuesto del proyecto");
      await closePreview();

      await click(app, byTestId("sheet-print"));
      assert.match(await toastText(app, "Revisa la ficha del proyecto"), /^Vista previa lista/);
      await previewShown("Proyecto");
      await closePreview();
      await waitIn(app, "the buttons enabled again", () => !document.querySelector('[data-testid="sheet-print"]').disabled);
    }, { dataHome: dataHome() });
  });
});
