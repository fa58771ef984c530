// Time to render the long documents, side by side in one run, against a plain table of the same
// rows split into pages by hand (the fastest layout the engine offers for such a table), and the
// three paginated documents with notes that run over whole pages.
//
//   cd ui && node ../bench/documents/documents_bench.mjs [rows=2000] [--with-engine-pages]
//
// --with-engine-pages also times the report table left to the engine's own page breaks (slow:
// tens of seconds for 500 rows), as the reason the documents lay out their pages themselves.
import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";

process.env.NODE_ENV = "production";
const ui = path.resolve(import.meta.dirname, "../../ui");
const req = createRequire(path.join(ui, "package.json"));
const { createServer } = await import(pathToFileURL(req.resolve("vite")).href);
const react = (await import(pathToFileURL(req.resolve("@vitejs/plugin-react")).href)).default;

const rows = Number(process.argv.find((a) => /^\d+$/.test(a)) ?? 2000);
const withEnginePages = process.argv.includes("--with-engine-pages");

const server = await createServer({
  root: ui,
  configFile: false,
  mode: "production",
  logLevel: "error",
  server: { middlewareMode: true, hmr: false },
  appType: "custom",
  plugins: [react()],
});
const load = (id) => server.ssrLoadModule(id);
const { renderToBlob } = await load("/documents/renderDocument.ts");
const { ProjectPDF } = await load("/documents/ProjectPDF.tsx");
const { EmployeeReportPDF } = await load("/documents/EmployeeReportPDF.tsx");
const { BudgetPDF } = await load("/documents/BudgetPDF.tsx");
const { Document, Page, StyleSheet, Text, View } = await load("@react-pdf/renderer");
const { createElement: h } = await import(pathToFileURL(req.resolve("react")).href);

const settings = { company_name: "Taller de maquetas", company_cif: "", company_address: "", company_phone: "" };
const noteTexts = ["", "Revisar acabado", "Lijar y pintar con dos capas de imprimación antes del barniz final del conjunto", "Línea uno\nLínea dos"];
const task = (i) => ({
  id: `t${i}`,
  projectId: `p${i % 20}`,
  order: i + 1,
  title: i % 7 ? `Tarea ${i + 1}` : `Tarea ${i + 1} con un título bastante largo para su columna`,
  startDateISO: "2026-03-02",
  endDateISO: "2026-03-06",
  durationDays: 5,
  memberId: i % 3 ? "m1" : "",
  status: ["pendiente", "en_curso", "finalizada"][i % 3],
  notes: noteTexts[i % noteTexts.length],
  createdAt: "2026-01-01T00:00:00Z",
  updatedAt: "2026-01-01T00:00:00Z",
  projectName: `Proyecto ${i % 20}`,
});
const tasks = Array.from({ length: rows }, (_, i) => task(i));

// The reference: the same seven columns as plain texts, a fixed number of rows a page.
const s = StyleSheet.create({
  page: { padding: 28, paddingBottom: 84, fontSize: 8.5, fontFamily: "Helvetica" },
  row: { flexDirection: "row", borderBottomWidth: 0.5, borderBottomColor: "#D9DEE5", paddingTop: 5, paddingBottom: 7, paddingLeft: 5, paddingRight: 5, minHeight: 24 },
  cell: { fontSize: 8, lineHeight: 1.25, paddingRight: 4 },
  footer: { position: "absolute", bottom: 22, left: 28, right: 28, fontSize: 7 },
});
const widths = ["19%", "16%", "9%", "9%", "6%", "10%", "31%"];
function handSplitTable(list, perPage = 12) {
  const pages = [];
  for (let i = 0; i < list.length; i += perPage) pages.push(list.slice(i, i + perPage));
  return h(Document, null, pages.map((page, p) =>
    h(Page, { key: p, size: "A4", orientation: "landscape", wrap: false, style: s.page },
      page.map((t) => h(View, { key: t.id, style: s.row }, [t.title, t.projectName, t.startDateISO, t.endDateISO, String(t.durationDays), t.status, t.notes || "-"]
        .map((text, c) => h(Text, { key: c, style: [s.cell, { width: widths[c] }] }, text)))),
      h(Text, { style: s.footer }, `Página ${p + 1} de ${pages.length}`))));
}
const Passthrough = ({ element }) => element;

const groups = Array.from({ length: 20 }, (_, g) => ({
  projectId: `p${g}`,
  projectName: `Proyecto ${g}`,
  projectColorHex: "#3B82F6",
  projectPriority: g % 4 === 0 ? "urgent" : null,
  tasks: tasks.filter((t) => t.projectId === `p${g}`),
}));
const reportProps = (list) => ({
  projectLabel: "Todos los proyectos",
  showProjectColumn: true,
  employeeLabel: "Todos los empleados",
  showEmployeeBadge: false,
  employeeColorHex: "#6B7280",
  startDateISO: "2026-03-01",
  endDateISO: "2026-03-31",
  groups: list,
  companySettings: settings,
  companyLogoSrc: null,
});

const results = [];

// The best of two runs: the machine is shared, and the slower run is mostly other work.
async function time(label, render) {
  let best = Infinity;
  let bytes = 0;
  for (let run = 0; run < 2; run += 1) {
    const start = performance.now();
    const blob = await render();
    best = Math.min(best, performance.now() - start);
    bytes = blob.size;
  }
  const result = { label, ms: best, bytes };
  // Each figure as soon as it is known, against the first (the hand-split table).
  const base = results[0]?.ms ?? best;
  console.log(`${label.padEnd(44)} ${(best / 1000).toFixed(2).padStart(7)} s  ${(best / base).toFixed(2)}x  (${Math.round(bytes / 1024)} KiB)`);
  return result;
}

// One warm-up of each, so module loading and first compilation are not measured.
await renderToBlob(Passthrough, { element: handSplitTable(tasks.slice(0, 20)) });
await renderToBlob(ProjectPDF, { client: { name: "C" }, project: { id: "p", name: "P", priority: null }, tasks: tasks.slice(0, 20), members: [{ id: "m1", name: "Ana" }], companySettings: settings, companyLogoSrc: null });
await renderToBlob(EmployeeReportPDF, reportProps(groups.map((g) => ({ ...g, tasks: g.tasks.slice(0, 1) }))));

results.push(await time(`hand-split table, ${rows} rows`, () => renderToBlob(Passthrough, { element: handSplitTable(tasks) })));
results.push(await time(`project sheet, ${rows} task rows`, () =>
  renderToBlob(ProjectPDF, { client: { name: "Museo" }, project: { id: "p", name: "Torre", priority: "high", dimensions: "30x20", scaleModel: "1:50", materials: "Madera" }, tasks, members: [{ id: "m1", name: "Ana" }], companySettings: settings, companyLogoSrc: null })));
results.push(await time(`task report, ${rows} task rows in 20 groups`, () => renderToBlob(EmployeeReportPDF, reportProps(groups))));
// Notes of many lines: about 50 estimated lines a task on the project sheet, 60 in the report,
// 90 a budget line.
const longNote = (lines, i) => Array.from({ length: lines }, (_, l) => `Paso ${l + 1} de la tarea ${i + 1}: revisar, lijar y pintar`).join("\n");
const longTasks = (count, lines) => Array.from({ length: count }, (_, i) => ({ ...task(i), projectId: "p0", notes: longNote(lines, i) }));
results.push(await time("project sheet, 40 tasks of 50 note lines", () =>
  renderToBlob(ProjectPDF, { client: { name: "Museo" }, project: { id: "p", name: "Torre", priority: null }, tasks: longTasks(40, 50), members: [], companySettings: settings, companyLogoSrc: null })));
results.push(await time("task report, 40 tasks of 60 note lines", () =>
  renderToBlob(EmployeeReportPDF, reportProps([{ ...groups[0], tasks: longTasks(40, 60) }]))));
results.push(await time("budget, 20 lines of 90 detail lines", () =>
  renderToBlob(BudgetPDF, {
    budget: { budgetStatus: "draft", taxRate: 21, discount: 0, validUntil: null, notes: "" },
    budgetLines: Array.from({ length: 20 }, (_, i) => ({ id: `l${i}`, order: i + 1, concept: `Concepto ${i + 1}`, quantity: 1, unitPrice: 10, subtotal: 10, notes: longNote(90, i), createdAt: "" })),
    project: { id: "3f2a9c1b", name: "Torre", priority: null },
    client: { name: "Museo" },
    companySettings: settings,
  })));
if (withEnginePages) {
  const few = tasks.slice(0, 500);
  const wrapped = h(Document, null, h(Page, { size: "A4", orientation: "landscape", style: s.page },
    few.map((t) => h(View, { key: t.id, style: s.row, wrap: false }, [t.title, t.projectName, t.startDateISO, t.endDateISO, String(t.durationDays), t.status, t.notes || "-"]
      .map((text, c) => h(Text, { key: c, style: [s.cell, { width: widths[c] }] }, text))))));
  results.push(await time("engine page breaks, 500 rows", () => renderToBlob(Passthrough, { element: wrapped })));
}
await server.close();
