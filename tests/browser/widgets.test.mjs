// The shared widgets as a user meets them in the real window: dialogs while they open and close,
// the date picker's month and year lists, toasts over the page, and the projects table's columns.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { ELEMENT, realClick, startDesktop, until, withApp } from "./harness.mjs";
import { byTestId, click, clickButton, client, dataHome, find, open, project, removeScratch, seed, toastText, waitIn } from "./projects-helpers.mjs";

let desktop;
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
  removeScratch();
});

// Records, in the page, where the box of every dialog stands during its opening and closing
// animations: as soon as a box appears or starts to close, its animations are held and set to
// several moments of their run, and the box is measured at each; then they play on. Measuring
// held frames keeps the result the same on a loaded machine.
function watchDialogFrames(app) {
  return app.execute(() => {
    window.__dialogFrames = [];
    const measure = (box, phase) => {
      const running = box.getAnimations().filter((a) => a.effect.getComputedTiming().endTime !== Infinity);
      if (running.length === 0) return;
      const end = Math.max(...running.map((a) => a.effect.getComputedTiming().endTime));
      running.forEach((a) => a.pause());
      for (const share of [0, 0.25, 0.5, 0.75]) {
        running.forEach((a) => (a.currentTime = share * end));
        const r = box.getBoundingClientRect();
        window.__dialogFrames.push({ phase, role: box.getAttribute("role"), at: share * end, cx: r.x + r.width / 2, cy: r.y + r.height / 2, w: r.width, h: r.height });
      }
      running.forEach((a) => a.play());
    };
    const boxes = '[role="dialog"][data-state], [role="alertdialog"][data-state]';
    new MutationObserver((records) => {
      for (const record of records) {
        if (record.type === "attributes") {
          if (record.target.matches?.(boxes) && record.target.dataset.state === "closed") measure(record.target, "close");
          continue;
        }
        for (const node of record.addedNodes) {
          if (!(node instanceof Element)) continue;
          for (const box of [node, ...node.querySelectorAll(boxes)]) if (box.matches(boxes) && box.dataset.state === "open") measure(box, "open");
        }
      }
    }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ["data-state"] });
  });
}

// The frames of one dialog's opening or closing, with the size the box has once it stands.
async function framesOf(app, role, phase) {
  return waitIn(app, `the ${phase} frames of a ${role}`, (role, phase) => {
    const frames = window.__dialogFrames.filter((f) => f.role === role && f.phase === phase);
    return frames.length ? { frames, centre: [innerWidth / 2, innerHeight / 2] } : null;
  }, role, phase);
}

function assertCentred({ frames, centre }, size, what) {
  for (const f of frames) {
    const where = `${what} at ${Math.round(f.at)} ms: centre ${Math.round(f.cx)},${Math.round(f.cy)}, size ${Math.round(f.w)}x${Math.round(f.h)}`;
    // The box zooms from 95 % about its own centre and slides by a few per cent of its height.
    assert.ok(Math.abs(f.cx - centre[0]) <= 2, where);
    assert.ok(Math.abs(f.cy - centre[1]) <= 0.03 * size.h + 2, where);
    assert.ok(f.w >= 0.94 * size.w && f.w <= size.w + 1, where);
  }
}

const standingBox = (app, role) =>
  waitIn(app, `the ${role} to stand`, (role) => {
    const box = document.querySelector(`[role="${role}"][data-state="open"]`);
    if (!box || box.getAnimations().length) return null;
    const r = box.getBoundingClientRect();
    return { w: r.width, h: r.height };
  }, role);

test("a dialog's box stays centred while it fades in and out", async (t) => {
  const owner = client({ name: "Museo" });
  await withApp(t, desktop, async (app) => {
    await seed(app, { clients: [owner], projects: [project({ name: "Faro", clientId: owner.id })] });
    await watchDialogFrames(app);

    await click(app, byTestId("project-new"));
    const form = await framesOf(app, "dialog", "open");
    const formSize = await standingBox(app, "dialog");
    assertCentred(form, formSize, "the project dialog opening");
    await pressEscape(app);
    assertCentred(await framesOf(app, "dialog", "close"), formSize, "the project dialog closing");
    await waitIn(app, "the dialog to go", () => !document.querySelector('[role="dialog"]'));

    await click(app, '//*[@data-testid="row-menu"]');
    await click(app, '//*[@role="menuitem" and contains(normalize-space(.), "Eliminar")]');
    const question = await framesOf(app, "alertdialog", "open");
    const size = await standingBox(app, "alertdialog");
    assertCentred(question, size, "the delete question opening");
    await clickButton(app, "Cancelar");
    assertCentred(await framesOf(app, "alertdialog", "close"), size, "the delete question closing");
  }, { dataHome: dataHome() });
});

async function movePointerTo(app, id) {
  const move = { type: "pointerMove", duration: 0, origin: { [ELEMENT]: id }, x: 0, y: 0 };
  await app.command("POST", "/actions", { actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: [move] }] });
  await app.command("DELETE", "/actions");
}

const pressEscape = (app) =>
  app.execute(() => document.activeElement.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));

test("a date picker's year and month lists open with the mouse", async (t) => {
  await withApp(t, desktop, async (app) => {
    await open(app, "/empleados");
    await clickButton(app, "Añadir primer empleado");
    await click(app, '//*[@id="member-birth"]');
    await waitIn(app, "the calendar", () => !!document.querySelector("[data-day]") && document.getAnimations().length === 0);
    const lists = "//*[@data-radix-popper-content-wrapper]//button[@role='combobox']";

    // Real clicks: a click that lands on something lying over the list's button fails here.
    await realClick(app, await find(app, `(${lists})[2]`));
    await realClick(app, await find(app, '//*[@role="option" and normalize-space(.)="1991"]'));
    await waitIn(app, "the list to close", () => !document.querySelector('[role="listbox"]'));
    await realClick(app, await find(app, `(${lists})[1]`));
    await realClick(app, await find(app, '//*[@role="option" and translate(normalize-space(.), "MAYO", "mayo")="mayo"]'));
    await waitIn(app, "the list to close", () => !document.querySelector('[role="listbox"]'));
    await realClick(app, await find(app, '//*[@data-radix-popper-content-wrapper]//td[not(@data-outside)]//button[normalize-space(.)="17"]'));

    await waitIn(app, "the picked day", () => document.getElementById("member-birth").textContent.includes("17/05/1991"));
  }, { dataHome: dataHome() });
});

test("a toast lets the pointer reach the control beneath it and leaves after its time under a resting pointer", async (t) => {
  const owner = client({ name: "Museo" });
  const projects = Array.from({ length: 30 }, (_, i) => project({ name: `Proyecto ${String(i + 1).padStart(2, "0")}`, clientId: owner.id }));
  await withApp(t, desktop, async (app) => {
    await seed(app, { clients: [owner], projects });
    let under;
    // The toast lives 5 s; on a loaded machine it may be gone before the pointer gets there, and
    // then another one is shown.
    for (let attempt = 1; ; attempt += 1) {
      // A refused save shows its toast and leaves the page as it was.
      await click(app, byTestId("project-new"));
      await click(app, byTestId("project-save"));
      await toastText(app, "Nombre y cliente son obligatorios.");
      await click(app, '//*[@role="dialog"]//button[normalize-space(.)="Close"]');
      await waitIn(app, "the dialog to close", () => !document.querySelector('[role="dialog"]'));

      // A row's menu button is scrolled under the toast, and the pointer comes to rest on it.
      under = await app.execute(() => {
        const toast = document.querySelector('[data-variant][data-state="open"]')?.getBoundingClientRect();
        if (!toast) return null;
        const buttons = [...document.querySelectorAll('[data-testid="project-row"] [data-testid="row-menu"]')];
        const button = buttons[Math.floor(buttons.length / 2)];
        let r = button.getBoundingClientRect();
        document.querySelector("main").scrollTop += r.y + r.height / 2 - (toast.y + toast.height / 2);
        r = button.getBoundingClientRect();
        const [x, y] = [r.x + r.width / 2, r.y + r.height / 2];
        return x > toast.left && x < toast.right && y > toast.top && y < toast.bottom ? { name: button.getAttribute("aria-label"), x, y } : null;
      });
      if (!under) {
        assert.ok(attempt < 3, "the toast left each time before a row was scrolled under it");
        continue;
      }
      const menu = await find(app, `//tr[@data-testid="project-row"]//*[@data-testid="row-menu" and @aria-label="${under.name}"]`);
      await movePointerTo(app, menu);
      // While the pointer is over it, the toast fades so the control beneath can be seen.
      const faded = await waitIn(app, "the toast to give way to the pointer", () => {
        const surface = document.querySelector('[data-variant][data-state="open"] > div');
        if (!surface) return "gone";
        return Number(getComputedStyle(surface).opacity) < 0.5 ? "faded" : null;
      });
      await app.execute(() =>
        document.addEventListener("pointerdown", (event) => {
          const toast = document.querySelector('[data-variant][data-state="open"]')?.getBoundingClientRect();
          window.__pressUnderToast = !!toast && event.clientX > toast.left && event.clientX < toast.right && event.clientY > toast.top && event.clientY < toast.bottom;
        }, { capture: true, once: true }));
      // A real click: one that lands on the toast instead of the button fails here.
      await realClick(app, menu);
      if (faded === "faded" && (await app.execute(() => window.__pressUnderToast))) break;
      assert.ok(attempt < 3, "the toast left each time before the pointer reached it");
      await pressEscape(app);
    }
    await waitIn(app, "the row's menu", () => !!document.querySelector('[role="menuitem"]'));
    // The pointer rests on the toast, which still leaves after its time.
    await until(() => app.execute(() => !document.querySelector('[data-variant][data-state="open"]')), { what: "the toast to leave", timeoutMs: 15000 });

    await realClick(app, await find(app, '//*[@role="menuitem" and contains(normalize-space(.), "Eliminar")]'));
    await waitIn(app, "the delete question", (name) => document.querySelector('[role="alertdialog"]')?.textContent.includes(name), under.name);
  }, { dataHome: dataHome() });
});

test("the projects table gives the project's name the widest column", async (t) => {
  const owner = client({ name: "Asociación de Amigos del Ferrocarril de Vía Estrecha del Norte" });
  await withApp(t, desktop, async (app) => {
    await seed(app, {
      clients: [owner],
      projects: [project({ name: "Maqueta de la estación de Canfranc a escala 1:87 con andenes", clientId: owner.id, assignedTo: null })],
    });
    const widths = await waitIn(app, "the table", () => {
      const heads = [...document.querySelectorAll('[data-testid="project-table"] thead th')];
      if (!heads.length) return null;
      const width = (text) => heads.find((th) => th.textContent === text)?.getBoundingClientRect().width;
      return {
        project: width("Proyecto"), client: width("Cliente"), name: document.querySelector('[data-testid="project-name"]').getBoundingClientRect().width,
        // Selection, handle and actions.
        fixed: [heads[0], heads[1], heads.at(-1)].map((th) => Math.round(th.getBoundingClientRect().width)),
      };
    });
    assert.deepEqual(widths.fixed, [44, 44, 60]);
    assert.ok(widths.project > widths.client, JSON.stringify(widths));
    assert.ok(widths.name >= 300, JSON.stringify(widths));
  }, { dataHome: dataHome() });
});
