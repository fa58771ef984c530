import { describe, expect, it } from "vitest";
import {
  clampOrder,
  lineSubtotal,
  memberDisplayName,
  normalizeAmount,
  normalizeBudgetStatus,
  normalizeColorHex,
  normalizeDisplayOrder,
  normalizeOptionalDate,
  normalizeOptionalId,
  normalizePriority,
  normalizeProjectStatus,
  normalizeTaskStatus,
  roundMoney,
  validOrder,
} from "./normalizers";
import {
  collapseWhitespace,
  computeDurationDays,
  deepClone,
  emptySchema,
  foldText,
  isValidDateRange,
  newId,
  nowIso,
  todayIso,
} from "./workspaceUtils";

describe("vocabularies", () => {
  it.each([
    ["pendiente", "pendiente"], ["en_curso", "en_curso"], ["finalizada", "finalizada"],
    ["bloqueada", "en_curso"], ["hecha", "finalizada"], ["Pendiente", "pendiente"], [" en_curso", "pendiente"],
    ["", "pendiente"], [undefined, "pendiente"], [3, "pendiente"],
  ])("task status %o becomes %s", (value, expected) => expect(normalizeTaskStatus(value)).toBe(expected));

  it.each([
    ["pending", "pending"], ["in_progress", "in_progress"], ["paused", "paused"], ["completed", "completed"],
    ["cancelled", "cancelled"], ["Completed", "pending"], [null, "pending"],
  ])("project status %o becomes %s", (value, expected) => expect(normalizeProjectStatus(value)).toBe(expected));

  it.each([
    ["urgent", "urgent"], ["high", "high"], ["normal", "normal"], ["", null], ["low", null], [null, null], [undefined, null],
  ])("priority %o becomes %o", (value, expected) => expect(normalizePriority(value)).toBe(expected));

  it.each([
    ["draft", "draft"], ["sent", "sent"], ["approved", "approved"], ["rejected", "rejected"], ["paid", "draft"], [undefined, "draft"],
  ])("budget status %o becomes %s", (value, expected) => expect(normalizeBudgetStatus(value)).toBe(expected));
});

describe("fields", () => {
  it.each([
    [" #abc ", "#aabbcc"], ["#ABCDEF", "#ABCDEF"], ["#a1F", "#aa11FF"], ["abcdef", "#3B82F6"], ["#abcd", "#3B82F6"],
    [undefined, "#3B82F6"], ["", "#3B82F6"], ["#GGGGGG", "#3B82F6"],
  ])("colour %o becomes %s", (value, expected) => expect(normalizeColorHex(value)).toBe(expected));

  it.each([[0, 0], [4, 4], [-1, 0], [2.5, 0], ["3", 0], [null, 0], [Number.NaN, 0]])(
    "displayOrder %o becomes %d",
    (value, expected) => expect(normalizeDisplayOrder(value)).toBe(expected),
  );

  it.each([[1, 1], [7, 7], [0, undefined], [-1, undefined], [1.5, undefined], ["2", undefined], [null, undefined]])(
    "order %o is valid as %o",
    (value, expected) => expect(validOrder(value)).toBe(expected),
  );

  it.each([[2, 4, 2], [99, 4, 4], [0, 4, 4], [1.5, 4, 4], [undefined, 4, 4], [4, 4, 4]])(
    "clampOrder(%o, %d) = %d",
    (position, maximum, expected) => expect(clampOrder(position, maximum)).toBe(expected),
  );

  it.each([["   ", null], [" m-1 ", "m-1"], ["", null], [null, null], [undefined, null]])(
    "optional id %o becomes %o",
    (value, expected) => {
      expect(normalizeOptionalId(value)).toBe(expected);
      expect(normalizeOptionalDate(value)).toBe(expected);
    },
  );
});

describe("money", () => {
  it.each([[21.456, 21.46], [1.005, 1], [2.675, 2.68], [0.125, 0.13], [-0.125, -0.12], [10, 10]])(
    "roundMoney(%d) = %d",
    (value, expected) => expect(roundMoney(value)).toBe(expected),
  );

  it.each([
    [-5, 21, 0], [null, 21, 0], [false, 21, 0], ["  ", 21, 0], [true, 21, 1], ["abc", 21, 21], [undefined, 21, 21],
    [21.456, 0, 21.46], [" 1.5e1 ", 0, 15], ["3,5", 0, 0], ["0x10", 7, 7], ["Infinity", 7, 7], [Number.POSITIVE_INFINITY, 7, 7],
    [Number.NaN, 1, 1], ["-2", 1, 0],
  ])("normalizeAmount(%o, %d) = %d", (value, fallback, expected) => expect(normalizeAmount(value, fallback)).toBe(expected));

  it.each([[2, 3.33, 6.66], [2.5, 3.33, 8.32], [1, 0, 0], [3, 0.1, 0.3]])(
    "lineSubtotal(%d, %d) = %d",
    (q, p, expected) => expect(lineSubtotal(q, p)).toBe(expected),
  );
});

describe("dates, texts and ids", () => {
  it.each([
    ["2024-01-01", "2024-01-01", 1, true],
    ["2024-01-01", "2024-01-31", 31, true],
    ["2026-03-28", "2026-03-30", 3, true],
    ["2026-10-24", "2026-10-26", 3, true],
    ["2026-01-10", "2026-01-05", -4, false],
    ["", "2026-01-05", 0, false],
    ["2024-02-30", "2024-03-01", 0, false],
    ["2024-02-28", "2024-03-01", 3, true],
  ])("%s .. %s lasts %d days (valid range %s)", (start, end, days, valid) => {
    expect(computeDurationDays(start, end)).toBe(days);
    expect(isValidDateRange(start, end)).toBe(valid);
  });

  it.each([
    ["  a \t b\n\nc  ", "a b c"],
    ["\u00a0x\u2003y\ufeff", "x y"],
    ["", ""],
  ])("collapseWhitespace(%o) = %o", (text, expected) => expect(collapseWhitespace(text)).toBe(expected));

  it.each([
    [" Ácido  Cítrico ", "acido citrico"],
    ["MADERA de Pino", "madera de pino"],
    ["Ñandú", "nandu"],
  ])("foldText(%o) = %o", (text, expected) => expect(foldText(text)).toBe(expected));

  it("makes ids, stamps and copies in their forms", () => {
    expect(newId()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(newId()).not.toBe(newId());
    expect(nowIso()).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
    expect(todayIso()).toMatch(/^\d{4}-\d{2}-\d{2}$/);
    const schema = emptySchema();
    expect(schema).toEqual({ schemaVersion: 1, data: { clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] } });
    const copy = deepClone(schema);
    copy.data.clients.push({} as never);
    expect(schema.data.clients).toHaveLength(0);
  });

  it.each([
    [{ name: " Ana ", lastName: " Ruiz " }, "Ruiz, Ana"],
    [{ name: "Ana", lastName: "" }, "Ana"],
    [{ name: "", lastName: "Ruiz" }, "Ruiz"],
    [{ name: "  ", lastName: " " }, "-"],
  ])("memberDisplayName(%o) = %s", (member, expected) => expect(memberDisplayName(member)).toBe(expected));
});
