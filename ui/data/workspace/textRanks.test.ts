import { describe, expect, it } from "vitest";
import { textRanks } from "./textRanks";

const spanish = new Intl.Collator("es", { sensitivity: "base" }).compare;

describe("textRanks", () => {
  it.each([
    { name: "nothing", texts: [], expected: {} },
    { name: "one text, repeated", texts: ["Pintar", "Pintar"], expected: { Pintar: 0 } },
    { name: "the collation's order, not the characters'", texts: ["zeta", "Álamo", "beta"], expected: { "Álamo": 0, beta: 1, zeta: 2 } },
    { name: "case and accents share a place", texts: ["Camión", "camion", "CAMION", "barco"], expected: { barco: 0, "Camión": 1, camion: 1, CAMION: 1 } },
    { name: "the empty text first", texts: ["b", "", "a"], expected: { "": 0, a: 1, b: 2 } },
  ])("$name", ({ texts, expected }) => {
    expect(Object.fromEntries(textRanks(texts, spanish))).toEqual(expected);
  });

  it("sorting by the ranks gives the order of sorting by the collation, ties kept in place", () => {
    const titles = ["Montar", "pintar", "Ábside", "montar", "Pintar", "abside", "Barniz", "", "barniz", "Montar"];
    const records = titles.map((title, index) => ({ title, index }));
    const ranks = textRanks(titles, spanish);
    const byRank = [...records].sort((a, b) => ranks.get(a.title)! - ranks.get(b.title)!);
    const byCollation = [...records].sort((a, b) => spanish(a.title, b.title));
    expect(byRank).toEqual(byCollation);
  });
});
