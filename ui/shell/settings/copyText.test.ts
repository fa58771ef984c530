import { afterEach, describe, expect, it, vi } from "vitest";
import { copyText, copyTextFallback } from "./copyText";

function stubCopyCommand(result: boolean | Error) {
  const seen: string[] = [];
  const exec = vi.fn((command: string) => {
    const field = document.querySelector("textarea");
    seen.push(`${command}:${field?.value}:${field?.readOnly}:${field?.style.opacity}`);
    if (result instanceof Error) throw result;
    return result;
  });
  Object.defineProperty(document, "execCommand", { value: exec, configurable: true });
  return seen;
}

describe("copying a path", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    delete (document as { execCommand?: unknown }).execCommand;
  });

  it.each([
    [true, true],
    [false, false],
    [new Error("not allowed"), false],
  ])("the fallback reports the copy command's result (%s)", (outcome, expected) => {
    const seen = stubCopyCommand(outcome);
    expect(copyTextFallback("/datos/taller.tessel")).toBe(expected);
    expect(seen).toEqual(["copy:/datos/taller.tessel:true:0"]);
    expect(document.querySelector("textarea")).toBeNull();
  });

  it("uses the clipboard API when present and does not retry a rejected write", async () => {
    const writeText = vi.fn().mockRejectedValue(new Error("denied"));
    vi.stubGlobal("navigator", { clipboard: { writeText } });
    const seen = stubCopyCommand(true);
    await expect(copyText("/a")).rejects.toThrow("denied");
    expect(writeText).toHaveBeenCalledWith("/a");
    expect(seen).toEqual([]);
  });

  it("falls back to the copy command without a clipboard API", async () => {
    vi.stubGlobal("navigator", {});
    stubCopyCommand(true);
    await expect(copyText("/a")).resolves.toBeUndefined();
    stubCopyCommand(false);
    await expect(copyText("/a")).rejects.toThrow();
  });
});
