// The projects page, the project sheet and its budget editor in the real window, against the
// real core and a data file in a temporary data folder.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";

import { answerDialog, dialogAnswerPipe, startDesktop, until, withApp } from "./harness.mjs";
import {
  blur, budget, budgetLine, byTestId, choose, click, clickButton, client, dataHome, drag, literal, open, project, removeScratch,
  rowNames, seed, stored, task, toastText, typeInto, waitIn,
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
