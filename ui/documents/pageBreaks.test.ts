// @vitest-environment node
import { beforeAll, describe, expect, it, vi } from "vitest";
import { planBudget } from "./BudgetPDF";
import { planTaskReport } from "./EmployeeReportPDF";
import { renderBudgetPdf, renderEmployeeReportPdf, renderProjectPdf, type TaskReportGroup } from "./index";
import { loadTextMetrics } from "./measure";
import { planProjectSheet } from "./ProjectPDF";
import { budget, budgetLine, client, pngLogo, project, settings, task } from "./testing/fixtures";
import { pdfBytes, pdfWordBoxes, type WordBox } from "./testing/pdfText";

// Long rows at a page's foot, rendered through the same road the pages use and read back with
// poppler: every printed line of every text is found exactly once and in order, and nothing
// but the footer lies below the page body.

vi.setConfig({ testTimeout: 120_000 });
beforeAll(() => loadTextMetrics(true));

// A note of `count` lines, each a single word naming its text and line ("edge:l12"), so every
// printed line can be found again.
const lineNote = (id: string, count: number) => Array.from({ length: count }, (_, i) => `${id}:l${i}`).join("\n");
// A paragraph of wide Cyrillic and Greek words that the layout breaks into lines itself.
const longName = "Ξενοδοχείο Μεγάλη Βρεταννία y Estación del Norte de Valladolid, maqueta completa";
const wideNote = (id: string, words: number) => Array.from({ length: words }, (_, i) => `ЩЖ${id}Ψ${i}Ωш`).join(" ");
const wordsOf = (text: string) => text.split(/\s+/).filter(Boolean);

interface Frame {
  bottomPadding: number;
  footerBottom: number;
}

function reading(words: WordBox[]): WordBox[] {
  return [...words].sort((a, b) => a.page - b.page || (Math.abs(a.yMin - b.yMin) < 3 ? a.xMin - b.xMin : a.yMin - b.yMin));
}

const footerWord = /^(Tessel|Página|de|\d+|\d\d\/\d\d\/\d{4})$/;

// Every word of each text once, in order; nothing under the body's bottom edge but the footer.
function expectEveryLine(bytes: Uint8Array, frame: Frame, texts: string[]) {
  const { pageHeight, words } = pdfWordBoxes(bytes);
  const ordered = reading(words);
  for (const text of texts) {
    const expected = wordsOf(text);
    const wanted = new Set(expected);
    expect(ordered.filter((w) => wanted.has(w.text)).map((w) => w.text)).toEqual(expected);
  }
  const bodyBottom = pageHeight - frame.bottomPadding;
  const footerTop = pageHeight - frame.footerBottom - 9;
  const stray = words.filter((w) => w.yMax > bodyBottom + 0.5 && !(w.yMin >= footerTop && footerWord.test(w.text)));
  expect(stray).toEqual([]);
  return ordered;
}

const pageOf = (words: WordBox[], text: string) => words.find((w) => w.text === text)?.page;

// The most note lines a last row may have and still end on page 1, by the layout's own plan.
function mostLinesOnFirstPage(endsOnFirstPage: (lines: number) => boolean): number {
  let low = 1;
  let high = 300;
  while (low < high) {
    const mid = Math.ceil((low + high) / 2);
    if (endsOnFirstPage(mid)) low = mid;
    else high = mid - 1;
  }
  return low;
}

function pageOfLastPart<K>(pages: { key: K; part: { last: boolean } }[][], match: (key: K) => boolean): number {
  return pages.findIndex((parts) => parts.some(({ key, part }) => part.last && match(key))) + 1;
}

// The cases of each document: rows just under, at and just over the space left on page 1; a
// first row taller than page 1's body; a row taller than two pages; wide Cyrillic and Greek.
// `edge` is the most lines a row after the fillers may have and still end on page 1.
const fillers = ["Revisar acabado", lineNote("f1", 3), "Lijar"];
// `tall` cases open page 1 with long names in every heading, a logo and another script.
type Case = { notes: string[]; edgePage?: number; tall?: boolean };
type Sizes = { edge: (tall: boolean) => number; firstTaller: number; twoPages: number };
const cases: [string, (sizes: Sizes) => Case][] = [
  ["a row just under the space left", ({ edge }) => ({ notes: [...fillers, lineNote("edge", edge(false) - 1)], edgePage: 1 })],
  ["a row at the space left", ({ edge }) => ({ notes: [...fillers, lineNote("edge", edge(false))], edgePage: 1 })],
  ["a row just over the space left", ({ edge }) => ({ notes: [...fillers, lineNote("edge", edge(false) + 1)], edgePage: 2 })],
  ["a row at the space left under a tall opening", ({ edge }) => ({ notes: [...fillers, lineNote("edge", edge(true))], edgePage: 1, tall: true })],
  ["a first row taller than page 1's body", ({ firstTaller }) => ({ notes: [lineNote("edge", firstTaller), "Después"] })],
  ["a row taller than two pages", ({ twoPages }) => ({ notes: ["Antes", lineNote("edge", twoPages), "Después"] })],
  ["wide Cyrillic and Greek notes", () => ({ notes: [wideNote("a", 160), wideNote("b", 420), "Ελένη", wideNote("c", 90), wideNote("d", 700)] })],
];

// The pages that show the first and the last line of the edge row, when the case has one: a
// row that does not fit either continues on the next page (`splits`) or moves there whole.
function expectEdgeOn(words: WordBox[], { notes, edgePage }: Case, splits: boolean) {
  if (!edgePage) return;
  const edge = notes[notes.length - 1];
  expect(pageOf(words, `edge:l${edge.split("\n").length - 1}`)).toBe(edgePage);
  expect(pageOf(words, "edge:l0")).toBe(splits ? 1 : edgePage);
}

describe("project sheet pages", () => {
  const frame = { bottomPadding: 34, footerBottom: 20 };
  const props = (notes: string[], tall = false) => ({
    client: client(tall ? { name: longName } : {}),
    project: project(tall ? { name: `${longName} ${longName}`, materials: `${longName}, ${longName}`, dimensions: "30x20x10 cm y peana de 40x30" } : {}),
    tasks: notes.map((text, i) => task(i + 1, { id: text.startsWith("edge") ? "edge" : `t${i}`, notes: text })),
    members: [],
    companySettings: settings(tall ? { company_name: longName } : {}),
    companyLogoSrc: tall ? pngLogo : null,
  });
  const edge = (tall: boolean) =>
    mostLinesOnFirstPage(
      (lines) => pageOfLastPart(planProjectSheet(props([...fillers, lineNote("edge", lines)], tall)), (key) => key.kind === "task" && key.row.task.id === "edge") === 1,
    );

  it.each(cases)("prints every line of %s", async (_, build) => {
    const fixture = build({ edge, firstTaller: 60, twoPages: 130 });
    expectEdgeOn(expectEveryLine(await pdfBytes(await renderProjectPdf(props(fixture.notes, fixture.tall))), frame, fixture.notes), fixture, true);
  });
});

describe("task report pages", () => {
  const frame = { bottomPadding: 84, footerBottom: 22 };
  const props = (notes: string[], tall = false) => {
    const group: TaskReportGroup = {
      projectId: "p1",
      projectName: tall ? `${longName} ${longName} ${longName}` : "Torre del Reloj",
      projectColorHex: "#3B82F6",
      projectPriority: "high",
      tasks: notes.map((text, i) => ({ ...task(i + 1, { id: text.startsWith("edge") ? "edge" : `t${i}`, notes: text }), projectName: "Torre del Reloj" })),
    };
    return {
      projectLabel: tall ? longName : "Torre del Reloj",
      employeeLabel: tall ? longName : "Ana",
      showEmployeeBadge: true,
      employeeColorHex: "#3B82F6",
      startDateISO: "2026-03-01",
      endDateISO: "2026-03-31",
      groups: [group],
      companySettings: settings(tall ? { company_name: longName } : {}),
      companyLogoSrc: tall ? pngLogo : null,
    };
  };
  const edge = (tall: boolean) =>
    mostLinesOnFirstPage((lines) => pageOfLastPart(planTaskReport(props([...fillers, lineNote("edge", lines)], tall)), (key) => key.row?.task.id === "edge") === 1);

  it.each(cases)("prints every line of %s", async (_, build) => {
    const fixture = build({ edge, firstTaller: 60, twoPages: 130 });
    expectEdgeOn(expectEveryLine(await pdfBytes(await renderEmployeeReportPdf(props(fixture.notes, fixture.tall))), frame, fixture.notes), fixture, false);
  });
});

describe("budget pages", () => {
  const frame = { bottomPadding: 72, footerBottom: 22 };
  const props = (notes: string[], budgetNotes = "", tall = false) => ({
    budget: budget({ notes: budgetNotes }),
    budgetLines: notes.map((text, i) => budgetLine(i + 1, { id: text.startsWith("edge") ? "edge" : `l${i}`, notes: text })),
    project: project(tall ? { name: longName } : {}),
    client: client(
      tall
        ? { name: longName, cifNif: "B12345678", address: `${longName}\nCalle Mayor 1\n28001 Madrid\nEspaña`, contactPerson: longName }
        : { address: "Calle Mayor 1\n28001 Madrid", contactPerson: "Ana" },
    ),
    companySettings: settings(tall ? { company_name: longName, company_logo: pngLogo } : {}),
  });
  const edge = (tall: boolean) =>
    mostLinesOnFirstPage(
      (lines) => pageOfLastPart(planBudget(props([...fillers, lineNote("edge", lines)], "", tall)), (key) => key.kind === "line" && key.line.line.id === "edge") === 1,
    );

  it.each(cases)("prints every line of %s", async (name, build) => {
    const fixture = build({ edge, firstTaller: 90, twoPages: 200 });
    // The wide case also carries long budget notes after the totals.
    const budgetNotes = name.startsWith("wide") ? wideNote("n", 900) : "";
    const bytes = await pdfBytes(await renderBudgetPdf(props(fixture.notes, budgetNotes, fixture.tall)));
    expectEdgeOn(expectEveryLine(bytes, frame, [...fixture.notes, budgetNotes]), fixture, false);
  });
});
