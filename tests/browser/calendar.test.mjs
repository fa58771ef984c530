// The delivery calendar of the projects page and its print panel in the real window.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { startDesktop, until, withApp } from "./harness.mjs";
import { byTestId, click, client, dataHome, project, removeScratch, seed, toastText, waitIn } from "./projects-helpers.mjs";

let desktop;
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
  removeScratch();
});

// December 2026: national holidays on the 6th, the 8th and the 25th.
const owner = client({ name: "Museo" });
const deliveries = [
  project({ name: "Faro", clientId: owner.id, deliveryDateISO: "2026-12-08", status: "in_progress", colorHex: "#EF4444" }),
  project({ name: "Barco", clientId: owner.id, deliveryDateISO: " 2026-12-15 " }),
  project({ name: "Tren", clientId: owner.id, deliveryDateISO: "2026-11-31" }),
  project({ name: "Grúa", clientId: owner.id, deliveryDateISO: "2027-01-02" }),
];

// Moves the calendar to `year`-`month` from the month it shows now.
async function showMonth(app, year, month) {
  const now = await app.execute(() => [new Date().getFullYear(), new Date().getMonth() + 1]);
  let steps = (year - now[0]) * 12 + (month - now[1]);
  for (; steps !== 0; steps += steps > 0 ? -1 : 1) await click(app, byTestId(steps > 0 ? "calendar-next" : "calendar-previous"));
}

const title = (app) => app.execute(() => document.querySelector('[data-testid="calendar-title"]')?.textContent);
const dayText = (app, iso) => app.execute((iso) => document.querySelector(`[data-testid="calendar-day"][data-date="${iso}"]`)?.textContent, iso);

test("a month with deliveries and holidays, its navigation and its printout", async (t) => {
  await withApp(t, desktop, async (app) => {
    await seed(app, { clients: [owner], projects: deliveries });
    await click(app, byTestId("view-calendar"));
    await waitIn(app, "the calendar", () => !!document.querySelector('[data-testid="delivery-calendar"]'));
    await showMonth(app, 2026, 12);
    await waitIn(app, "December 2026", () => document.querySelector('[data-testid="calendar-title"]')?.textContent === "Diciembre de 2026");

    assert.equal(await app.execute(() => document.querySelector('[data-testid="calendar-grid"]').dataset.weeks), "5");
    assert.match(await dayText(app, "2026-12-08"), /Faro/);
    assert.match(await dayText(app, "2026-12-08"), /Inmaculada Concepcion/);
    assert.match(await dayText(app, "2026-12-15"), /Barco/);
    assert.match(await dayText(app, "2026-12-25"), /Navidad/);
    // A day that does not exist is placed nowhere and counted nowhere; blanks around a date are ignored.
    assert.equal(await app.execute(() => document.querySelector('[data-testid="calendar-count"]').textContent), "2 entrega(s) visibles en Diciembre 2026");
    // Grúa, on a day of January shown in the last week, has its chip there but is not counted.
    assert.match(await dayText(app, "2027-01-02") ?? "", /Grúa/);

    await click(app, `//*[@data-testid="calendar-chip" and normalize-space(.)="Faro"]`);
    await waitIn(app, "Faro's sheet", () => location.pathname.startsWith("/proyectos/") && document.querySelector('[data-testid="sheet-title"]')?.textContent === "Faro");
    await app.execute(() => history.back());
    await click(app, byTestId("view-calendar"));

    await showMonth(app, 2027, 1);
    assert.equal(await title(app), "Enero de 2027");
    assert.match(await app.execute(() => document.querySelector('[data-testid="calendar-count"]').textContent), /^1 entrega\(s\) visibles en Enero 2027$/);
    await click(app, byTestId("calendar-previous"));
    await click(app, byTestId("calendar-previous"));
    assert.equal(await title(app), "Noviembre de 2026");
    assert.equal(await app.execute(() => !!document.querySelector('[data-testid="calendar-no-deliveries"]')), true);

    await click(app, byTestId("calendar-print"));
    assert.match(await toastText(app, "Vista previa lista"), /Revisa el calendario/);
    await until(() => app.execute(() => {
      const preview = document.querySelector('[data-testid="pdf-preview"]');
      return !!preview && preview.textContent.includes("Calendario") && document.querySelectorAll('[data-testid="pdf-preview-pages"] > *').length > 0;
    }), { what: "the printed month in the preview", timeoutMs: 90000 });
  }, { dataHome: dataHome() });
});

test("a day expanded to all its deliveries is collapsed again after a month change", async (t) => {
  const crowded = ["Alfa", "Beta", "Gamma", "Delta", "Épsilon"].map((name) => project({ name, clientId: owner.id, deliveryDateISO: "2026-10-14" }));
  const chips = (app) => app.execute(() => document.querySelectorAll('[data-testid="calendar-day"][data-date="2026-10-14"] [data-testid="calendar-chip"]').length);
  await withApp(t, desktop, async (app) => {
    await seed(app, { clients: [owner], projects: crowded });
    await click(app, byTestId("view-calendar"));
    await waitIn(app, "the calendar", () => !!document.querySelector('[data-testid="delivery-calendar"]'));
    await showMonth(app, 2026, 10);
    await waitIn(app, "October 2026", () => document.querySelector('[data-testid="calendar-title"]')?.textContent === "Octubre de 2026");
    assert.equal(await chips(app), 3);
    await click(app, `//*[@data-testid="calendar-day" and @data-date="2026-10-14"]//*[@data-testid="calendar-more"]`);
    await waitIn(app, "the whole day", () => !!document.querySelector('[data-testid="calendar-day"][data-date="2026-10-14"] [data-testid="calendar-less"]'));
    assert.equal(await chips(app), 5);

    await click(app, byTestId("calendar-next"));
    await waitIn(app, "November 2026", () => document.querySelector('[data-testid="calendar-title"]')?.textContent === "Noviembre de 2026");
    await click(app, byTestId("calendar-previous"));
    await waitIn(app, "October 2026 again", () => document.querySelector('[data-testid="calendar-title"]')?.textContent === "Octubre de 2026");
    assert.equal(await chips(app), 3);
    assert.equal(await dayText(app, "2026-10-14").then((text) => /\+2 mas/.test(text)), true);
  }, { dataHome: dataHome() });
});
