import { describe, expect, it } from "vitest";
import { isSettingsSection, sectionFromQuery } from "./sectionKeys";

describe("settings sections", () => {
  it.each([
    ["appearance", true],
    ["about", true],
    ["backups", true],
    ["Backups", false],
    [" about", false],
    ["", false],
    [null, false],
    [3, false],
  ])("isSettingsSection(%j) is %s", (value, expected) => {
    expect(isSettingsSection(value)).toBe(expected);
  });

  it.each([
    ["?section=backups", "backups"],
    ["section=workspace&x=1", "workspace"],
    ["?section=nope", null],
    ["", null],
  ])("reads %j as %j", (search, expected) => {
    expect(sectionFromQuery(search)).toBe(expected);
  });
});
