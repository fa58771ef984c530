// The page's own work per edit, this tree's data layer (ui/data/workspace) against another
// revision's, in the same run and in the real window: both are bundled into one page, each with a
// store whose core answers every save with a fresh JSON.parse of the same document, so the bridge
// and the core are out of the figures.
//
//   time    updateClient and updateTask (a reorder) taking turns between the two, each timed
//           without the answer's parse: copy, normalise before the save, adopt the answer;
//   memory  the resident memory of the program and its web processes in a fresh window per data
//           layer: after the store has adopted the document, and after 20 edits, both above the
//           window before the document (two windows each: the collector's timing moves them).
//
//   node bench/page_data_layer.mjs --against=<git revision> [--sizes=10000,100000]
//
// Run by hand, never as a test: the figures depend on the machine and on what else runs.

import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { commandLineOptions, median, mib, pageBundle, root } from "./bench_support.mjs";
import { treeMemory } from "./process_memory.mjs";
import { makeWorkspace } from "./workspace_fixture.mjs";

const options = commandLineOptions();
if (!options.against) throw new Error("usage: node bench/page_data_layer.mjs --against=<git revision> [--sizes=...]");
const sizes = (options.sizes ?? "1000,10000,100000").split(",").map(Number);

// The other revision's interface sources, beside this tree's modules.
const scratch = mkdtempSync(path.join(tmpdir(), "tessel-bench-page-"));
const theirs = path.join(scratch, "theirs");
mkdirSync(theirs);
execFileSync("sh", ["-c", `git -C "${root}" archive "${options.against}" ui | tar -x -C "${theirs}"`]);
symlinkSync(path.join(root, "ui/node_modules"), path.join(theirs, "ui/node_modules"));

const entry = path.join(scratch, "entry.ts");
writeFileSync(
  entry,
  `import { createWorkspaceStore as ourStore } from ${JSON.stringify(path.join(root, "ui/data/workspace/workspaceStore"))};
import { createWorkspaceOperations as ourOps } from ${JSON.stringify(path.join(root, "ui/data/workspace/operations"))};
import { createWorkspaceStore as theirStore } from ${JSON.stringify(path.join(theirs, "ui/data/workspace/workspaceStore"))};
import { createWorkspaceOperations as theirOps } from ${JSON.stringify(path.join(theirs, "ui/data/workspace/operations"))};
// A core answering every call with a fresh reading of one snapshot's text; the parse is timed apart.
function core(text: string, clock: { parse: number }) {
  const answer = async () => {
    const start = performance.now();
    const value = JSON.parse(text);
    clock.parse += performance.now() - start;
    return value;
  };
  return { workspaceBootstrap: answer, workspaceSaveSchema: answer } as never;
}
(window as unknown as { __pageBench: unknown }).__pageBench = {
  layers: { ours: [ourStore, ourOps], theirs: [theirStore, theirOps] },
  core,
};
`,
);

const bundle = await pageBundle(entry, "tesselPageBench");

const treeResident = (pid) => treeMemory(pid).rss;

const settle = () => new Promise((r) => setTimeout(r, 1500));

async function openPage(desktop, home, text) {
  const app = await desktop.launchApp({ dataHome: home });
  await app.command("POST", "/timeouts", { script: 900000 });
  const { until } = await import(pathToFileURL(path.join(root, "tests/browser/harness.mjs")).href);
  await until(() => app.execute(() => document.readyState === "complete"), { timeoutMs: 120000, what: "the page" });
  await app.execute((code, t) => {
    (0, eval)(code);
    window.__pageBenchText = t;
  }, bundle, text);
  return app;
}

async function times(desktop, home, text, rounds) {
  const app = await openPage(desktop, home, text);
  try {
    return await app.execute(async (rounds) => {
      const { layers, core } = window.__pageBench;
      const held = {};
      for (const [name, [createStore, createOps]] of Object.entries(layers)) {
        const clock = { parse: 0 };
        const store = createStore(core(window.__pageBenchText, clock));
        await store.bootstrapWorkspace();
        held[name] = { ops: createOps(store), clock };
      }
      const out = { ours: { client: [], task: [] }, theirs: { client: [], task: [] } };
      for (let i = 0; i < rounds; ++i) {
        for (const name of i % 2 ? ["theirs", "ours"] : ["ours", "theirs"]) {
          const { ops, clock } = held[name];
          for (const kind of ["client", "task"]) {
            clock.parse = 0;
            const start = performance.now();
            if (kind === "client") await ops.updateClient(ops.listClients()[0].id, { notes: `nota ${i}` });
            else await ops.updateTask(ops.listTasks()[3].id, { order: 1 + (i % 5) });
            out[name][kind].push(performance.now() - start - clock.parse);
          }
        }
      }
      return out;
    }, rounds);
  } finally {
    await app.quit();
  }
}

async function memory(desktop, home, text, name) {
  const app = await openPage(desktop, home, text);
  try {
    await settle();
    const before = treeResident(app.programPid());
    await app.execute(async (name) => {
      const { layers, core } = window.__pageBench;
      const [createStore, createOps] = layers[name];
      const store = createStore(core(window.__pageBenchText, { parse: 0 }));
      await store.bootstrapWorkspace();
      window.__pageBenchHeld = createOps(store);
    }, name);
    await settle();
    const adopted = treeResident(app.programPid());
    await app.execute(async () => {
      const ops = window.__pageBenchHeld;
      for (let i = 0; i < 10; ++i) {
        await ops.updateClient(ops.listClients()[0].id, { notes: `nota ${i}` });
        await ops.updateTask(ops.listTasks()[3].id, { order: 1 + (i % 5) });
      }
    });
    await settle();
    return { adopted: adopted - before, edited: treeResident(app.programPid()) - before };
  } finally {
    await app.quit();
  }
}

const { startDesktop } = await import(pathToFileURL(path.join(root, "tests/browser/harness.mjs")).href);
const desktop = await startDesktop();
const home = mkdtempSync(path.join(scratch, "home-"));
try {
  console.log(`the page's data layer: this tree against ${options.against}`);
  for (const size of sizes) {
    const schema = makeWorkspace(size);
    const text = JSON.stringify({ config: { dbPath: "" }, currentDbPath: "", status: "ok", statusMessage: "OK", lockInfo: null, schema });
    const rounds = size >= 100000 ? 7 : 21;
    const t = await times(desktop, home, text, rounds);
    console.log(`\n${size} records (${mib(text.length).toFixed(1)} MiB of JSON); time per edit without the answer's parse, median of ${rounds}`);
    for (const [kind, label] of [["client", "updateClient"], ["task", "updateTask (reorder)"]]) {
      const ours = median(t.ours[kind]);
      const base = median(t.theirs[kind]);
      console.log(`  ${label.padEnd(22)} ${ours.toFixed(1).padStart(8)} ms  base ${base.toFixed(1).padStart(8)} ms  ratio ${(ours / base).toFixed(2)}`);
    }
    // Two windows each, taking turns; both figures shown, as the collector's timing moves them.
    const m = { ours: [], theirs: [] };
    for (const name of ["theirs", "ours", "theirs", "ours"]) m[name].push(await memory(desktop, home, text, name));
    const shown = (list, key) => list.map((r) => `+${mib(r[key]).toFixed(0)}`).join(" / ");
    for (const name of ["ours", "theirs"]) {
      console.log(`  memory (${name === "ours" ? "this tree" : options.against}): document adopted ${shown(m[name], "adopted")} MiB, ` +
        `after 20 edits ${shown(m[name], "edited")} MiB`);
    }
  }
} finally {
  await desktop.stop();
  rmSync(scratch, { recursive: true, force: true });
}
