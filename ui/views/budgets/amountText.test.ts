import { describe, expect, it } from "vitest";
import { readAmount, type AmountSign } from "./amountText";

const read = (text: string, locale: "es" | "en", sign: AmountSign = null) => {
  const reading = readAmount(text, locale, sign);
  return reading.kind === "number" ? reading.value : reading.kind;
};

describe("readAmount", () => {
  it.each<[string, number | string]>([
    ["1.234,56", 1234.56],
    ["1.234", 1234],
    ["1.234.567,8", 1234567.8],
    ["1234,56", 1234.56],
    ["1,5", 1.5],
    ["1.5", 1.5],
    ["0.500", 0.5],
    [",5", 0.5],
    ["12.34", 12.34],
    ["1.23", 1.23],
    ["  3 ", 3],
    ["-5", -5],
    ["", "blank"],
    ["   ", "blank"],
    ["abc", "refused"],
    ["1,234.56", "refused"],
    ["1,5,0", "refused"],
    ["1.23.4", "refused"],
    ["12.3456,7", "refused"],
    ["1e3", "refused"],
    ["Infinity", "refused"],
    [",", "refused"],
    ["10%", "refused"],
    ["50 €", "refused"],
  ])("in Spanish %j reads %s", (text, value) => {
    expect(read(text, "es")).toBe(value);
  });

  it.each<[string, number | string]>([
    ["1,234.56", 1234.56],
    ["1,234", 1234],
    ["1,234,567.8", 1234567.8],
    ["1234.56", 1234.56],
    ["1.5", 1.5],
    ["1,5", 1.5],
    ["1.234", 1.234],
    ["0,500", 0.5],
    ["1.234,56", "refused"],
    ["12,34,567", "refused"],
    ["abc", "refused"],
  ])("in English %j reads %s", (text, value) => {
    expect(read(text, "en")).toBe(value);
  });

  it.each<[string, "es" | "en", AmountSign, number | string]>([
    ["10%", "es", "%", 10],
    ["21,5 %", "es", "%", 21.5],
    ["%", "es", "%", "refused"],
    ["10 €", "es", "%", "refused"],
    ["50 €", "es", "€", 50],
    ["1.234,56€", "es", "€", 1234.56],
    ["€1,234.56", "en", "€", 1234.56],
    ["50\u00a0€", "en", "€", 50],
    ["10%", "es", "€", "refused"],
    ["€", "en", "€", "refused"],
    ["5 € €", "es", "€", "refused"],
  ])("%j in %s where the field means %s reads %s", (text, locale, sign, value) => {
    expect(read(text, locale, sign)).toBe(value);
  });
});
