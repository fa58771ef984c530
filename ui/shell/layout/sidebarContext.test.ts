import { describe, expect, it } from "vitest";
import { isSidebarShortcut } from "./sidebarContext";

describe("isSidebarShortcut", () => {
  it.each([
    [{ key: "b", ctrlKey: true, metaKey: false }, true],
    [{ key: "b", ctrlKey: false, metaKey: true }, true],
    [{ key: "B", ctrlKey: true, metaKey: false }, false],
    [{ key: "b", ctrlKey: false, metaKey: false }, false],
    [{ key: "n", ctrlKey: true, metaKey: false }, false],
  ])("%o -> %s", (event, expected) => {
    expect(isSidebarShortcut(event)).toBe(expected);
  });
});
