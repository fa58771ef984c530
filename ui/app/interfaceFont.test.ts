import { afterEach, describe, expect, it, vi } from "vitest";
import { interfaceFontReady } from "./interfaceFont";

// jsdom has no font set; each case gives the document the one it needs.
function withFonts(load: (face: string) => Promise<unknown>) {
  Object.defineProperty(document, "fonts", { value: { load: vi.fn(load) }, configurable: true });
  return (document as unknown as { fonts: { load: ReturnType<typeof vi.fn> } }).fonts.load;
}

describe("interfaceFontReady", () => {
  afterEach(() => {
    vi.useRealTimers();
    Reflect.deleteProperty(document, "fonts");
  });

  it("settles when the interface's face has loaded, having asked for it by its family", async () => {
    const load = withFonts(() => Promise.resolve([]));
    await interfaceFontReady();
    expect(load).toHaveBeenCalledWith('1em "Inter Variable"');
  });

  it("never holds the first draw back for long: a face that fails or never loads is not waited for", async () => {
    withFonts(() => Promise.reject(new Error("no face")));
    await interfaceFontReady();

    vi.useFakeTimers();
    withFonts(() => new Promise(() => undefined));
    let settled = false;
    void interfaceFontReady().then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(299);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(settled).toBe(true);
  });

  it("settles at once where the page has no font set", async () => {
    await interfaceFontReady();
  });
});
