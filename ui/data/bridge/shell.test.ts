import { afterEach, describe, expect, it, vi } from "vitest";

import { appWindow, openFileDialog } from "./shell";
import { assetUrl, invoke, isDesktopShell } from "./transport";

afterEach(() => {
  delete window.__TESSEL__;
});

function installWindow(answers: Record<string, unknown>, extra: Partial<NonNullable<Window["__TESSEL__"]>> = {}) {
  const calls: [string, unknown][] = [];
  window.__TESSEL__ = {
    invoke: vi.fn(async (cmd: string, args?: Record<string, unknown>) => {
      calls.push([cmd, args]);
      if (!Object.hasOwn(answers, cmd)) throw `Command ${cmd} not found`;
      return answers[cmd];
    }),
    listen: vi.fn(),
    emit: vi.fn(),
    onCloseRequested: vi.fn(),
    ...extra,
  };
  return calls;
}

describe("bridge", () => {
  it("rejects with a text outside the desktop window", async () => {
    expect(isDesktopShell()).toBe(false);
    expect(assetUrl("/home/ana/logo.png")).toBe("/home/ana/logo.png");
    await expect(invoke("workspace_bootstrap")).rejects.toBe("Command workspace_bootstrap not available outside the desktop shell");
  });

  it("passes calls and the window's rejections through unchanged", async () => {
    const calls = installWindow({ "plugin:window|minimize": null, "plugin:dialog|open": "/img/a.png" });
    await appWindow.minimize();
    expect(await openFileDialog({ multiple: false, filters: [{ name: "Imágenes", extensions: ["png"] }] })).toBe("/img/a.png");
    await expect(appWindow.close()).rejects.toBe("Command plugin:window|close not found");
    expect(calls).toEqual([
      ["plugin:window|minimize", {}],
      ["plugin:dialog|open", { options: { multiple: false, filters: [{ name: "Imágenes", extensions: ["png"] }] } }],
      ["plugin:window|close", {}],
    ]);
  });

  it("counts as the desktop shell only where the window converts file paths", () => {
    installWindow({});
    expect(isDesktopShell()).toBe(false);
    installWindow({}, { convertFileSrc: (p: string) => `asset://localhost/${encodeURIComponent(p)}` });
    expect(isDesktopShell()).toBe(true);
    expect(assetUrl("/a b.png")).toBe("asset://localhost/%2Fa%20b.png");
  });
});
