import { describe, expect, it } from "vitest";
import { hasMatch, historyEntries, titleSuggestions } from "./titleSuggestions";

const entries = historyEntries(["Limpieza de pinceles", "Pintura", "Corte", "Barniz pintado", "Montaje"]);

describe("titleSuggestions", () => {
  it.each([
    { typed: "pin", expected: ["Pintura", "Barniz pintado", "Limpieza de pinceles"] },
    { typed: "PINTURA", expected: ["Pintura"] },
    { typed: " pintúra ", expected: ["Pintura"] },
    { typed: "", expected: [] },
    { typed: "   ", expected: [] },
    { typed: "xyz", expected: [] },
  ])("'$typed'", ({ typed, expected }) => {
    expect(titleSuggestions(typed, entries, "es-ES")).toEqual(expected);
  });

  it("offers at most ten", () => {
    const many = historyEntries(Array.from({ length: 12 }, (_, i) => `Tarea ${String(i).padStart(2, "0")}`));
    expect(titleSuggestions("tarea", many, "es-ES")).toHaveLength(10);
  });

  it("an empty history never matches", () => {
    expect(hasMatch("a", [])).toBe(false);
    expect(hasMatch("ntur", entries)).toBe(true);
  });
});
