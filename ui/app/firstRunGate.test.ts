import { describe, expect, it } from "vitest";
import { nextRememberedPath, showsFirstRun } from "./firstRunGate";

describe("showsFirstRun", () => {
  const ok = { status: "ok" };
  it.each([
    { name: "no snapshot (bootstrap failed)", firstRunCompleted: false, snapshot: null, onboardingCompleted: true, expected: true },
    { name: "data file in use elsewhere", firstRunCompleted: false, snapshot: { status: "blocked" }, onboardingCompleted: true, expected: true },
    { name: "first start on a new machine", firstRunCompleted: false, snapshot: ok, onboardingCompleted: false, expected: true },
    { name: "stored flag and an open file", firstRunCompleted: false, snapshot: ok, onboardingCompleted: true, expected: false },
    { name: "completed in this page's life, whatever comes later", firstRunCompleted: true, snapshot: { status: "blocked" }, onboardingCompleted: false, expected: false },
    { name: "completed in this page's life without a snapshot", firstRunCompleted: true, snapshot: null, onboardingCompleted: false, expected: false },
  ])("$name", ({ expected, ...state }) => {
    expect(showsFirstRun(state)).toBe(expected);
  });
});

describe("nextRememberedPath", () => {
  it("rebuilds for another path and remembers it", () => {
    expect(nextRememberedPath("/a.tessel", { status: "ok", currentDbPath: "/b.tessel" })).toEqual({ remembered: "/b.tessel", rebuild: true });
  });

  it("keeps the pages for the same path (a restored backup)", () => {
    expect(nextRememberedPath("/a.tessel", { status: "ok", currentDbPath: "/a.tessel" })).toEqual({ remembered: "/a.tessel", rebuild: false });
  });

  it("ignores snapshots without a path, so returning to the remembered file rebuilds nothing", () => {
    let state = nextRememberedPath("/a.tessel", { status: "ok", currentDbPath: "" });
    expect(state).toEqual({ remembered: "/a.tessel", rebuild: false });
    state = nextRememberedPath(state.remembered, null);
    expect(state).toEqual({ remembered: "/a.tessel", rebuild: false });
    expect(nextRememberedPath(state.remembered, { status: "ok", currentDbPath: "/a.tessel" }).rebuild).toBe(false);
  });

  it("keeps the pages when a failure names another file (a save refused after config.json was re-pointed)", () => {
    const refused = { status: "blocked", currentDbPath: "/b.tessel" };
    expect(nextRememberedPath("/a.tessel", refused)).toEqual({ remembered: "/a.tessel", rebuild: false });
    expect(nextRememberedPath(null, { status: "corrupt", currentDbPath: "/a.tessel" })).toEqual({ remembered: null, rebuild: false });
  });

  it("counts the first path after a start without a snapshot as a change", () => {
    expect(nextRememberedPath(null, { status: "ok", currentDbPath: "/a.tessel" })).toEqual({ remembered: "/a.tessel", rebuild: true });
  });
});
