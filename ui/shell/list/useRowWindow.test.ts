import { describe, expect, it } from "vitest";
import { rowRangeFor } from "./useRowWindow";

// Rows of 50 px in a view 500 px high: ten rows fit, and twelve more are drawn on each side.
describe("rowRangeFor", () => {
  it.each([
    { name: "the list at the top of the view", bodyTop: 0, count: 1000, expected: { start: 0, end: 22 } },
    { name: "the list lower in the view (a header above)", bodyTop: 200, count: 1000, expected: { start: 0, end: 18 } },
    { name: "scrolled into the middle", bodyTop: -5000, count: 1000, expected: { start: 88, end: 122 } },
    { name: "part of a row scrolled off counts as drawn", bodyTop: -5025, count: 1000, expected: { start: 88, end: 123 } },
    { name: "scrolled to the end", bodyTop: -49_500, count: 1000, expected: { start: 978, end: 1000 } },
    { name: "fewer rows than fit", bodyTop: 0, count: 5, expected: { start: 0, end: 5 } },
    { name: "no rows", bodyTop: 0, count: 0, expected: { start: 0, end: 0 } },
    { name: "the list shrank under a deep scroll", bodyTop: -49_500, count: 10, expected: { start: 10, end: 10 } },
  ])("$name", ({ bodyTop, count, expected }) => {
    expect(rowRangeFor(bodyTop, 500, 50, count)).toEqual(expected);
  });

  it("draws the first rows when there is nothing to measure", () => {
    expect(rowRangeFor(0, 0, 50, 1000)).toEqual({ start: 0, end: 60 });
    expect(rowRangeFor(0, 500, 0, 1000)).toEqual({ start: 0, end: 60 });
    expect(rowRangeFor(0, 0, 50, 7)).toEqual({ start: 0, end: 7 });
  });
});
