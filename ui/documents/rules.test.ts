import { describe, expect, it } from "vitest";
import { budgetReference, budgetTotals, formatEuro, twoDecimals } from "./budgetMath";
import { badgeColors, badgeFontSizes, cutName, monthGrid } from "./calendarGrid";
import { readHexColor, textOnColor } from "./colors";
import { documentToday, fileDateStamp, safeFileNamePart } from "./fileNames";
import { taskRowMinHeight } from "./ProjectPDF";
import { reportTaskRowMinHeight } from "./EmployeeReportPDF";
import { formatDimensions, projectTaskStatusKey, reportTaskStatusKey } from "./textRules";
import { setCurrentLocale } from "../data/text/i18n";

describe("file names", () => {
  it.each([
    ["Maqueta Estación Ñandú", 50, "Maqueta_Estacion_Nandu"],
    ["***", 50, "file"],
    ["  Torre del Reloj  ", 60, "Torre_del_Reloj"],
    ["a".repeat(70), 50, "a".repeat(50)],
    ["Дмитрий", 50, "file"],
  ])("safeFileNamePart(%s, %d) is %s", (text, max, expected) => {
    expect(safeFileNamePart(text, max)).toBe(expected);
  });

  it("stamps and dates with the local calendar day, also just after local midnight", () => {
    const justAfterMidnight = new Date(2026, 2, 5, 0, 30);
    expect(fileDateStamp(justAfterMidnight)).toBe("05032026");
    expect(documentToday(justAfterMidnight)).toBe("2026-03-05");
  });
});

describe("text rules", () => {
  it.each([
    ["30x20X10 cm", "30 x 20 x 10 cm"],
    ["40 × 30", "40 x 30"],
    ["30 x 40 X 20", "30 x 40 x 20"],
    ["Plexiglás 2x3", "Plexiglás 2 x 3"],
    ["Caja XL  extra", "Caja XL extra"],
    ["   ", "-"],
    ["", "-"],
  ])("dimensions %j print as %j", (input, expected) => {
    expect(formatDimensions(input)).toBe(expected);
  });

  it("estimates row heights from the notes", () => {
    expect(taskRowMinHeight("-")).toBe(30);
    expect(taskRowMinHeight("x".repeat(60))).toBe(32);
    expect(taskRowMinHeight(`${"a".repeat(10)}\r\n\r\n${"b".repeat(110)}`)).toBe(62);
    expect(taskRowMinHeight("x".repeat(200))).toBe(52);
    expect(reportTaskRowMinHeight("x".repeat(68))).toBe(24);
    expect(reportTaskRowMinHeight("x".repeat(69))).toBe(27);
    expect(reportTaskRowMinHeight("abcdefghij\nabcdefghij\nabcdefghij")).toBe(35.5);
  });

  it("reads task statuses with the older names on the sheet and falls back to pending", () => {
    expect(["bloqueada", "hecha", "otra", "en_curso"].map(projectTaskStatusKey)).toEqual(["en_curso", "finalizada", "pendiente", "en_curso"]);
    expect(["bloqueada", "finalizada"].map(reportTaskStatusKey)).toEqual(["pendiente", "finalizada"]);
  });
});

describe("colours", () => {
  it("normalises colour texts and picks the badge text colour", () => {
    expect(readHexColor(" #abc ", "#6B7280")).toBe("#aabbcc");
    expect(readHexColor("red", "#6B7280")).toBe("#6B7280");
    expect(["#6B7280", "#3B82F6", "#9E9E9E", "#FCD34D", "#A0A0A0", "#FACC15"].map(textOnColor)).toEqual([
      "#FFFFFF", "#FFFFFF", "#FFFFFF", "#111827", "#111827", "#111827",
    ]);
  });

  it("lightens calendar badges toward white", () => {
    expect(badgeColors("#3b82f6")).toEqual({ background: "#D8E6FD", border: "#A7C7FB" });
    expect(badgeColors("#000000")).toEqual({ background: "#CCCCCC", border: "#8C8C8C" });
    expect(badgeColors("red")).toEqual(badgeColors("#3B82F6"));
  });
});

describe("calendar", () => {
  it("lays six Monday-first weeks", () => {
    const march = monthGrid(2026, 3);
    expect(march.indexOf(1)).toBe(6);
    expect(march.indexOf(31)).toBe(36);
    expect(monthGrid(2026, 6).indexOf(1)).toBe(0);
    expect(monthGrid(2027, 2).slice(28).every((d) => d === null)).toBe(true);
    expect(monthGrid(2026, 8).indexOf(31)).toBe(35);
  });

  it("sizes badge texts by the longer name and cuts very long names", () => {
    expect(badgeFontSizes("x".repeat(57), "y")).toEqual({ project: 4.9, client: 4.7 });
    expect(badgeFontSizes("x".repeat(30), "y")).toEqual({ project: 6.3, client: 5.9 });
    expect(badgeFontSizes("x", "y".repeat(43))).toEqual({ project: 5.3, client: 5 });
    expect(cutName("z".repeat(501))).toBe(`${"z".repeat(499)}…`);
  });
});

describe("budget amounts", () => {
  it("rounds every step to cents", () => {
    const lines = [
      { quantity: 2, unitPrice: 10, subtotal: 20 },
      { quantity: 1, unitPrice: 5.55, subtotal: 5.55 },
    ];
    expect(budgetTotals({ discount: 5.55, taxRate: 21 }, lines)).toEqual({ subtotal: 25.55, discount: 5.55, base: 20, tax: 4.2, total: 24.2 });
    expect(budgetTotals({ discount: 100, taxRate: 21 }, [{ quantity: 1, unitPrice: 80, subtotal: 80 }]).total).toBe(0);
    expect(budgetTotals({ discount: -3, taxRate: 21 }, [{ quantity: 3, unitPrice: 2.5, subtotal: Number.NaN }]).subtotal).toBe(7.5);
  });

  it("writes euros by language and the reference and rates with a point", () => {
    setCurrentLocale("es");
    expect(formatEuro(1234.5)).toBe("1234,50\u00a0€");
    expect(formatEuro(12345.67)).toBe("12.345,67\u00a0€");
    setCurrentLocale("en");
    expect(formatEuro(1234.5)).toBe("€1,234.50");
    setCurrentLocale("es");
    expect(twoDecimals(21)).toBe("21.00");
    expect(budgetReference("3f2a9c1b-xxxx", "2026-03-05")).toBe("PRES-2026-3F2A9C1B");
  });
});
