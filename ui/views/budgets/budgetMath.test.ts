import { describe, expect, it } from "vitest";
import { computeBudgetTotals, draftLineSubtotal, parseAmountInput, twoDecimalText } from "./budgetMath";

describe("parseAmountInput", () => {
  it.each<[string, "es" | "en", number, number]>([
    ["1,5", "es", 1, 1.5],
    ["1,5", "en", 1, 1.5],
    ["1.234,56", "es", 0, 1234.56],
    ["1,234.56", "en", 0, 1234.56],
    ["1.234", "es", 0, 1234],
    ["1.234", "en", 0, 1.234],
    ["  ", "es", 1, 1],
    ["", "en", 21, 21],
    ["-5", "es", 21, 0],
    [" 12.345 ", "en", 0, 12.345],
  ])("%j in %s with fallback %d gives %d", (text, locale, fallback, value) => {
    expect(parseAmountInput(text, fallback, locale)).toBe(value);
  });

  it("takes the sign its field means", () => {
    expect(parseAmountInput("10%", 21, "es", "%")).toBe(10);
    expect(parseAmountInput("50 €", 0, "es", "€")).toBe(50);
  });
});

describe("twoDecimalText", () => {
  it.each([
    [21, "21.00"],
    [2.675, "2.67"],
    [0.125, "0.13"],
    [1.005, "1.00"],
    [0, "0.00"],
  ])("%d reads %s", (value, text) => {
    expect(twoDecimalText(value)).toBe(text);
  });
});

describe("computeBudgetTotals", () => {
  const lines = [
    { quantity: "3", unitPrice: "19.99" },
    { quantity: "0,5", unitPrice: "7.25" },
    { quantity: "2", unitPrice: "12.5" },
  ];

  it("rounds each line, the subtotal, the tax and the total to cents", () => {
    expect(lines.map((line) => draftLineSubtotal(line, "es"))).toEqual([59.97, 3.63, 25]);
    expect(computeBudgetTotals({ taxRate: "21", discount: "10" }, lines, "es")).toEqual({
      subtotal: 88.6,
      discount: 10,
      taxRate: 21,
      baseAmount: 78.6,
      taxAmount: 16.51,
      total: 95.11,
    });
  });

  it.each([
    ["a discount above the subtotal leaves nothing to tax", { taxRate: "21", discount: "500" }, { baseAmount: 0, taxAmount: 0, total: 0 }],
    ["blank fields take their fallbacks", { taxRate: "", discount: "" }, { baseAmount: 88.6, taxAmount: 18.61, total: 107.21 }],
    ["a negative rate counts as no tax", { taxRate: "-5", discount: "0" }, { taxRate: 0, taxAmount: 0, total: 88.6 }],
    ["without a header the defaults hold", null, { taxRate: 21, discount: 0, total: 107.21 }],
  ])("%s", (_name, header, expected) => {
    expect(computeBudgetTotals(header, lines, "es")).toMatchObject(expected);
  });

  it("a half cent of 1.005 rounds down as its binary value does", () => {
    expect(computeBudgetTotals(null, [{ quantity: "1", unitPrice: "1.005" }], "en").subtotal).toBe(1);
  });
});
