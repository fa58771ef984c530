// Speed of the projects page in the real window, run by hand (never as a test):
//   TESSEL_BIN=$PWD/build/tessel node bench/projects_page.bench.mjs [projects]
// Opens /proyectos on a workspace of N projects (2,000 by default) and on the baseline of 20,
// then times, in the page, opening the list, a search narrowing it, clearing the search and a
// hand reorder saved through the core. Prints each figure and its ratio to the baseline.
import { startDesktop, until } from "../tests/browser/harness.mjs";
import { client, dataHome, drag, project, removeScratch, schema, waitForShell } from "../tests/browser/projects-helpers.mjs";

const large = Number(process.argv[2] ?? 2000);
const baseline = 20;
const runs = 3;

function workspace(count) {
  const clients = Array.from({ length: 50 }, (_, i) => client({ name: `Cliente ${i + 1}` }));
  const projects = Array.from({ length: count }, (_, i) =>
    project({
      name: `Proyecto ${String(i + 1).padStart(4, "0")}`,
      clientId: clients[i % clients.length].id,
      displayOrder: i + 1,
      deliveryDateISO: `2026-${String((i % 12) + 1).padStart(2, "0")}-${String((i % 28) + 1).padStart(2, "0")}`,
      status: ["pending", "in_progress", "paused", "completed", "cancelled"][i % 5],
    }),
  );
  return schema({ clients, projects });
}

// Runs in the page: sets a React-controlled field's value as typing would.
function typeInPage(selector, value) {
  const input = document.querySelector(selector);
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  setter.call(input, value);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}

async function measure(app, count) {
  const open = [];
  const search = [];
  const clear = [];
  const reorder = [];
  for (let run = 0; run < runs; run += 1) {
    await app.navigate("app://localhost/ajustes");
    await waitForShell(app);
    // Opening: from the click on the sidebar link to the rows on screen.
    open.push(
      await app.execute(async (count) => {
        const start = performance.now();
        document.querySelector('[data-testid="app-sidebar"] a[href="/proyectos"]').click();
        const shown = () => document.querySelector('[data-testid="project-table"]')?.dataset.rows === String(count) && !!document.querySelector('[data-testid="project-row"]');
        while (!shown()) await new Promise((r) => setTimeout(r, 0));
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        return performance.now() - start;
      }, count),
    );
    // Searching one project and clearing the search again, to the next painted frame.
    const timed = async (value, expected) =>
      app.execute(
        async (value, expected, typeSource) => {
          const type = new Function(`return (${typeSource})`)();
          const start = performance.now();
          type('[data-testid="project-search"]', value);
          const shown = () => document.querySelector('[data-testid="project-table"]')?.dataset.rows === String(expected) && !!document.querySelector('[data-testid="project-row"]');
          while (!shown()) await new Promise((r) => setTimeout(r, 0));
          await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
          return performance.now() - start;
        },
        value,
        expected,
        String(typeInPage),
      );
    search.push(await timed("Proyecto 0007", 1));
    clear.push(await timed("", count));
    // A hand reorder: the last-but-one row dragged one place up, until the core has saved it.
    const before = await app.execute(() => document.querySelectorAll('[data-testid="project-row"]')[1].dataset.projectId);
    const start = Date.now();
    const height = await app.execute(() => document.querySelector('[data-testid="project-row"]').getBoundingClientRect().height);
    await drag(app, '(//*[@data-testid="reorder-handle"])[2]', -height);
    await until(() => app.execute((id) => document.querySelectorAll('[data-testid="project-row"]')[0].dataset.projectId === id, before));
    await until(async () => {
      const snapshot = await app.invoke("workspace_get_snapshot");
      return snapshot.schema.data.projects.find((p) => p.id === before)?.displayOrder === 1;
    }, { intervalMs: 10 });
    reorder.push(Date.now() - start);
    await app.execute(() => undefined);
  }
  const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
  return { open: median(open), search: median(search), clear: median(clear), reorder: median(reorder) };
}

async function measureWith(desktop, count) {
  const app = await desktop.launchApp({ dataHome: dataHome() });
  try {
    await waitForShell(app);
    await app.invoke("workspace_save_schema", { schema: workspace(count) });
    await app.navigate("app://localhost/ajustes");
    await app.waitFor(() => document.readyState === "complete" && !!window.__TESSEL__);
    return await measure(app, count);
  } finally {
    await app.quit();
  }
}

const desktop = await startDesktop();
try {
  const base = await measureWith(desktop, baseline);
  const big = await measureWith(desktop, large);
  console.log(`projects page, median of ${runs} runs (ms): ${baseline} projects (baseline) vs ${large} projects`);
  for (const key of Object.keys(base)) {
    console.log(`  ${key.padEnd(8)} ${base[key].toFixed(1).padStart(8)} ${big[key].toFixed(1).padStart(8)}   x${(big[key] / base[key]).toFixed(2)}`);
  }
} finally {
  await desktop.stop();
  removeScratch();
}
