// @vitest-environment node
import { afterEach, describe, expect, it, vi } from "vitest";
import { setCurrentLocale } from "../data/text/i18n";
import { documentToday, formatDisplayDateForTest } from "./testing/today";
import {
  renderBudgetPdf,
  renderDeliveryCalendarPdf,
  renderEmployeeReportPdf,
  renderProjectPdf,
  type TaskReportGroup,
} from "./index";
import { budget, budgetLine, client, member, pngLogo, project, settings, svgLogo, task } from "./testing/fixtures";
import { artefactDir, pdfBytes, pdfFonts, pdfImages, pdfInfo, pdfPages, pdfText, pdfWordBoxes, saveFirstPagePng } from "./testing/pdfText";

// Every document is rendered through the same road the pages use and read back with poppler.

vi.setConfig({ testTimeout: 60_000 });
afterEach(() => setCurrentLocale("es"));

const flat = (text: string) => text.replace(/\s+/g, " ");

describe("project sheet", () => {
  it("prints the data block, sorted tasks and repeats the table head on every page", async () => {
    const tasks = [
      task(2, { title: "Pintura final", createdAt: "2026-01-03" }),
      task(1, { title: "Corte segundo", createdAt: "2026-01-02", status: "bloqueada" as never, memberId: "m1" }),
      task(1, { id: "t1b", title: "Corte primero", createdAt: "2026-01-01", status: "hecha" as never, memberId: "gone" }),
      ...Array.from({ length: 57 }, (_, i) => task(i + 3, { notes: "x".repeat(120) })),
    ];
    const bytes = await pdfBytes(
      await renderProjectPdf({ client: client(), project: project(), tasks, members: [member()], companySettings: settings(), companyLogoSrc: null }),
    );
    saveFirstPagePng(bytes, artefactDir, "project-sheet");
    const pages = pdfPages(bytes);
    expect(pages.length).toBeGreaterThanOrEqual(3);
    const first = flat(pages[0]);
    expect(first).toContain("PROYECTO");
    expect(first).toContain("Torre del Reloj");
    expect(first).toContain("30 x 20 x 10 cm");
    expect(first).toContain("Plexiglás");
    expect(first).toContain("URGENTE");
    expect(first.indexOf("Corte primero")).toBeLessThan(first.indexOf("Corte segundo"));
    expect(first.indexOf("Corte segundo")).toBeLessThan(first.indexOf("Pintura final"));
    expect(first).toMatch(/Corte segundo .*Ana .*EN CURSO/);
    expect(first).not.toContain("Pérez");
    expect(first).toMatch(/Corte primero .* - +FINALIZADA/);
    pages.forEach((page, i) => {
      expect(flat(page)).toContain(`Página ${i + 1} de ${pages.length}`);
      expect(flat(page)).toMatch(/TAREAS +INICIO +FIN +DIAS +RESPONSABLE +ESTADO +NOTAS/);
      if (i > 0) expect(flat(page)).not.toContain("PROYECTO");
    });
  });

  it("prints one empty row without tasks, in English", async () => {
    setCurrentLocale("en");
    const text = flat(pdfText(await pdfBytes(await renderProjectPdf({
      client: client({ name: "  " }),
      project: project({ priority: null, dimensions: "   ", scaleModel: "" }),
      tasks: [],
      members: [],
      companySettings: settings(),
      companyLogoSrc: null,
    }))));
    expect(text).toContain("No tasks assigned.");
    expect(text).toContain("Project Details");
    expect(text).toContain("Page 1 of 1");
    expect(text).not.toContain("URGENT");
  });
});

describe("budget", () => {
  const lines = [
    budgetLine(2, { concept: "Peana", quantity: 1, unitPrice: 5.55, subtotal: 5.55 }),
    budgetLine(1, { concept: "Maqueta", quantity: 2, unitPrice: 10, subtotal: 20, notes: "  escala 1:50  " }),
  ];

  it.each([
    ["es", ["Subtotal 25,55 €", "Descuento -5,55 €", "Base imponible 20,00 €", "IVA (21.00%) 4,20 €", "TOTAL 24,20 €"]],
    ["en", ["Subtotal €25.55", "Discount -€5.55", "Tax base €20.00", "VAT (21.00%) €4.20", "TOTAL €24.20"]],
  ] as const)("prints the totals in %s", async (locale, rows) => {
    setCurrentLocale(locale);
    const bytes = await pdfBytes(
      await renderBudgetPdf({ budget: budget(), budgetLines: lines, project: project(), client: client({ cifNif: "B123" }), companySettings: settings() }),
    );
    if (locale === "es") saveFirstPagePng(bytes, artefactDir, "budget");
    const text = flat(pdfText(bytes));
    for (const row of rows) expect(text).toContain(row);
    expect(text).toContain(`PRES-${documentToday().slice(0, 4)}-3F2A9C1B`);
    expect(text).toContain(formatDisplayDateForTest(documentToday()));
    expect(text.indexOf("Maqueta")).toBeLessThan(text.indexOf("Peana"));
    expect(text).toContain(locale === "es" ? "APROBADO" : "APPROVED");
  });

  it("prints a unit price and its amount rounded alike, and keeps the table head on page 1 only", async () => {
    const many = [
      budgetLine(1, { concept: "Tornillería", quantity: 1, unitPrice: 2.555, subtotal: Number.NaN }),
      ...Array.from({ length: 40 }, (_, i) => budgetLine(i + 2)),
    ];
    const bytes = await pdfBytes(
      await renderBudgetPdf({ budget: budget({ discount: 0, notes: "" }), budgetLines: many, project: project(), client: client(), companySettings: settings() }),
    );
    const pages = pdfPages(bytes);
    expect(pages.length).toBeGreaterThan(1);
    expect(flat(pages[0])).toMatch(/Tornillería +1\.00 +2,56 € +2,56 €/);
    expect(flat(pages[0])).not.toContain("Descuento");
    expect(flat(pages[1])).not.toContain("PRECIO UNITARIO");
    expect(flat(pages[1])).toContain(`Página 2 de ${pages.length}`);
  });
});

describe("delivery calendar", () => {
  it("draws the month with holidays, two badges a day and the hidden count", async () => {
    const entry = (n: number) => ({ clientName: `Cliente ${n}`, projectName: `Proyecto ${n}`, colorHex: "#abc" });
    const bytes = await pdfBytes(
      await renderDeliveryCalendarPdf({
        month: 11,
        year: 2026,
        deliveriesByDay: { 1: [entry(1)], 10: [1, 2, 3, 4, 5].map(entry) },
        holidayCountry: "ES",
        companySettings: settings(),
        companyLogoSrc: null,
      }),
    );
    saveFirstPagePng(bytes, artefactDir, "delivery-calendar");
    const pages = pdfPages(bytes);
    expect(pages).toHaveLength(1);
    const text = flat(pages[0]);
    expect(text).toContain("CALENDARIO");
    expect(text).toContain("Noviembre 2026");
    expect(text).toMatch(/LUNES .*DOMINGO/);
    expect(text).toContain("Todos los Santos");
    expect(text).toContain("Cliente 2");
    expect(text).not.toContain("Cliente 3");
    expect(text).toContain("+3 más");
    expect(text).toContain("Página 1 de 1");
  });

  it("uses the English month and weekday names and no holidays for 'none'", async () => {
    setCurrentLocale("en");
    const text = flat(pdfText(await pdfBytes(await renderDeliveryCalendarPdf({
      month: 3,
      year: 2026,
      deliveriesByDay: new Map([[4, [1, 2, 3, 4].map((n) => ({ clientName: "C", projectName: `P${n}`, colorHex: "red" }))]]),
      holidayCountry: "none",
      companySettings: settings(),
      companyLogoSrc: null,
    }))));
    expect(text).toContain("March 2026");
    expect(text).toMatch(/MONDAY .*SUNDAY/);
    expect(text).toContain("+2 more");
  });
});

describe("task report", () => {
  const group = (n: number, count: number): TaskReportGroup => ({
    projectId: `p${n}`,
    projectName: `Proyecto ${n}`,
    projectColorHex: "#FCD34D",
    projectPriority: n === 1 ? "high" : null,
    tasks: Array.from({ length: count }, (_, i) => ({ ...task(i + 1, { status: i % 2 ? "en_curso" : "finalizada", notes: "Revisar\r\nacabado" }), projectName: `Proyecto ${n}` })),
  });

  it("prints the bar, the date line and each group, over several pages", async () => {
    const bytes = await pdfBytes(
      await renderEmployeeReportPdf({
        projectLabel: "Todos los proyectos",
        showProjectColumn: true,
        employeeLabel: "Pérez, Ana",
        showEmployeeBadge: true,
        employeeColorHex: "#FCD34D",
        startDateISO: "2026-03-01",
        endDateISO: "2026-03-31",
        groups: [group(1, 30), group(2, 0), group(3, 12)],
        companySettings: settings(),
        companyLogoSrc: null,
      }),
    );
    saveFirstPagePng(bytes, artefactDir, "task-report");
    const pages = pdfPages(bytes);
    expect(pages.length).toBeGreaterThan(1);
    const text = flat(pages.join("\n"));
    expect(text).toContain("INFORME DE TAREAS");
    expect(text).toContain("TODOS LOS PROYECTOS");
    expect(text).toContain("PÉREZ, ANA");
    expect(text).toContain("FECHA 01/03/2026 - 31/03/2026");
    expect(text).toContain("En curso");
    expect(text).toContain("Finalizada");
    expect(text).toContain("ALTA");
    expect(text).toContain("Sin tareas para este proyecto.");
    expect(text).toMatch(/TAREA +PROYECTO +INICIO +FIN +DIAS +ESTADO +NOTAS/);
    expect(text).toContain(formatDisplayDateForTest(documentToday()));
    pages.forEach((page, i) => expect(flat(page)).toContain(`Página ${i + 1} de ${pages.length}`));
  });

  it("prints the empty state without a table head", async () => {
    setCurrentLocale("en");
    const text = flat(pdfText(await pdfBytes(await renderEmployeeReportPdf({
      projectLabel: "All projects",
      employeeLabel: "All employees",
      employeeColorHex: "#6B7280",
      startDateISO: "",
      endDateISO: "",
      groups: [],
      companySettings: settings(),
      companyLogoSrc: null,
    }))));
    expect(text).toContain("No tasks match the selected filters.");
    expect(text).toContain("DATE --");
    expect(text).not.toContain("ALL EMPLOYEES");
    expect(text).not.toMatch(/TASK +START/);
  });
});

describe("header and fonts", () => {
  const render = (companySettings: ReturnType<typeof settings>, companyLogoSrc: string | null, name = "Torre") =>
    renderProjectPdf({ client: client(), project: project({ name }), tasks: [], members: [], companySettings, companyLogoSrc }).then(pdfBytes);

  it("draws a PNG logo, leaves the box empty for an SVG logo and shows the initial without one", async () => {
    const png = await render(settings(), pngLogo);
    expect(pdfImages(png).length).toBeGreaterThan(0);
    const svg = await render(settings(), svgLogo);
    expect(pdfImages(svg)).toHaveLength(0);
    expect(flat(pdfText(svg))).not.toMatch(/(^| )T Taller/);
    expect(flat(pdfText(svg))).toContain("Taller Ñandú");
    const none = await render(settings({ company_name: "taller" }), null);
    expect(flat(pdfText(none))).toMatch(/T taller/);
    const unreadable = await render(settings(), "app://localhost/does-not-exist.png");
    expect(pdfImages(unreadable)).toHaveLength(0);
  });

  it("prints Polish, Cyrillic and Greek names as written, embedding a font only then", async () => {
    const western = await render(settings(), null);
    expect(pdfFonts(western)).not.toContain("Arimo");
    const wide = await render(settings({ company_name: "Łukasz Дмитрий" }), null, "Αλέξανδρος Wiśniewski");
    const text = pdfText(wide);
    expect(text).toContain("Łukasz Дмитрий");
    expect(text).toContain("Αλέξανδρος Wiśniewski");
    expect(pdfFonts(wide)).toContain("Arimo");
    expect(pdfFonts(wide)).toContain("Helvetica");
  });
});

describe("document information", () => {
  it("names no program and no date in any of the four documents", async () => {
    const documents = await Promise.all([
      renderProjectPdf({ client: client(), project: project(), tasks: [task(1)], members: [], companySettings: settings(), companyLogoSrc: null }),
      renderBudgetPdf({ budget: budget(), budgetLines: [budgetLine(1)], project: project(), client: client(), companySettings: settings() }),
      renderDeliveryCalendarPdf({ month: 3, year: 2026, deliveriesByDay: {}, holidayCountry: "ES", companySettings: settings(), companyLogoSrc: null }),
      renderEmployeeReportPdf({ projectLabel: "P", employeeLabel: "", employeeColorHex: "", startDateISO: "", endDateISO: "", groups: [], companySettings: settings(), companyLogoSrc: null }),
    ]);
    for (const blob of documents) {
      const bytes = await pdfBytes(blob);
      const info = pdfInfo(bytes);
      expect(info).toMatch(/^Pages: +1$/m);
      expect(info).not.toMatch(/^(Creator|Producer|CreationDate|ModDate|Title|Author):/m);
      expect(pdfText(bytes)).toContain("Tessel");
    }
  });
});

describe("long tables laid out page by page", () => {
  // Varied rows: short and long titles, notes of many lengths and line breaks, another script.
  let seed = 7;
  const random = () => ((seed = (seed * 48271) % 2147483647) / 2147483647);
  const words = ["barniz", "lijado", "Дмитрий", "imprimación", "montaje", "revisión", "acabado", "Łukasz", "pieza", "cola"];
  const phrase = (count: number) => Array.from({ length: count }, () => words[Math.floor(random() * words.length)]).join(" ");
  const notes = () => {
    const kind = Math.floor(random() * 5);
    if (kind === 0) return "";
    if (kind === 1) return phrase(3);
    if (kind === 2) return `${phrase(12)}\n${phrase(4)}`;
    if (kind === 3) return phrase(40);
    return "x".repeat(Math.floor(random() * 90));
  };
  const tasks = Array.from({ length: 140 }, (_, i) =>
    task(i + 1, { title: random() < 0.2 ? phrase(9) : `Tarea ${i + 1}`, notes: notes(), status: (["pendiente", "en_curso", "finalizada"] as const)[i % 3] }),
  );

  // Every word of the body lies above the page's bottom padding, the footer below it, and only
  // the last page is left much emptier than the others.
  function checkPages(bytes: Uint8Array, bottomPadding: number, minFill: number) {
    const { pageHeight, words } = pdfWordBoxes(bytes);
    const pages = Math.max(...words.map((w) => w.page));
    const limit = pageHeight - bottomPadding;
    for (let page = 1; page <= pages; page += 1) {
      const body = words.filter((w) => w.page === page && w.yMax < pageHeight - 30);
      const lowest = Math.max(...body.map((w) => w.yMax));
      expect(lowest, `page ${page} of ${pages}`).toBeLessThanOrEqual(limit + 0.5);
      if (page < pages) expect(lowest / limit, `fill of page ${page}`).toBeGreaterThan(minFill);
    }
    return pages;
  }

  it("keeps every project sheet row inside its page", async () => {
    const bytes = await pdfBytes(await renderProjectPdf({ client: client(), project: project(), tasks, members: [], companySettings: settings(), companyLogoSrc: null }));
    expect(checkPages(bytes, 34, 0.7)).toBeGreaterThan(5);
  });

  it("keeps every task report row inside its page", async () => {
    const groups: TaskReportGroup[] = [0, 1, 2, 3].map((g) => ({
      projectId: `p${g}`,
      projectName: g === 2 ? phrase(20) : `Proyecto ${g}`,
      projectColorHex: "#3B82F6",
      projectPriority: g === 1 ? "urgent" : null,
      tasks: tasks.slice(g * 35, g * 35 + 35).map((t) => ({ ...t, projectName: `Proyecto ${g}` })),
    }));
    const bytes = await pdfBytes(
      await renderEmployeeReportPdf({
        projectLabel: "Todos los proyectos",
        showProjectColumn: true,
        employeeLabel: "",
        employeeColorHex: "",
        startDateISO: "",
        endDateISO: "",
        groups,
        companySettings: settings(),
        companyLogoSrc: null,
      }),
    );
    expect(checkPages(bytes, 84, 0.6)).toBeGreaterThan(5);
  });
});
