import { afterEach, describe, expect, it, vi } from "vitest";

import { invoke, isDesktopShell, notInShell, ShellStore } from "./shell";

afterEach(() => {
  delete window.__TESSEL__;
});

describe("bridge", () => {
  it("rejects with a text outside the desktop shell", async () => {
    expect(isDesktopShell()).toBe(false);
    await expect(invoke("workspace_bootstrap")).rejects.toBe(notInShell);
  });

  it("passes calls to the shell and unwraps store answers", async () => {
    const calls: [string, object | undefined][] = [];
    const answers: Record<string, unknown> = {
      "plugin:store|load": 7,
      "plugin:store|get": { exists: false, value: null },
    };
    window.__TESSEL__ = {
      invoke: vi.fn(async (cmd: string, args?: object) => {
        calls.push([cmd, args]);
        return answers[cmd] ?? null;
      }),
      listen: vi.fn(),
      emit: vi.fn(),
      onCloseRequested: vi.fn(),
    };
    expect(isDesktopShell()).toBe(true);
    const store = await ShellStore.load("settings.json");
    expect(await store.get("settings")).toBeUndefined();
    await store.set("settings", { locale: "en" });
    expect(calls).toEqual([
      ["plugin:store|load", { path: "settings.json" }],
      ["plugin:store|get", { rid: 7, key: "settings" }],
      ["plugin:store|set", { rid: 7, key: "settings", value: { locale: "en" } }],
    ]);
  });
});
