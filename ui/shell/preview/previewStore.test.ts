import { afterEach, describe, expect, it, vi } from "vitest";
import { closePdfPreview, getPdfPreviewState, showPdfPreview, subscribePdfPreview } from "./previewStore";

describe("preview store", () => {
  let made = 0;
  const created: string[] = [];
  const revoked: string[] = [];
  URL.createObjectURL = vi.fn(() => {
    const url = `blob:test/${++made}`;
    created.push(url);
    return url;
  });
  URL.revokeObjectURL = vi.fn((url: string) => void revoked.push(url));
  afterEach(() => closePdfPreview());

  it("replaces a shown document, revoking each object URL exactly once", async () => {
    const states: unknown[] = [];
    const stop = subscribePdfPreview((state) => states.push(state));
    const first = new Blob(["%PDF-1"], { type: "application/pdf" });
    await showPdfPreview(first, "a.pdf");
    const firstUrl = getPdfPreviewState().objectUrl;
    expect(getPdfPreviewState()).toMatchObject({ open: true, blob: first, suggestedFileName: "a.pdf", title: "" });
    await showPdfPreview(new Blob(["%PDF-2"]), "b.pdf", "Informe de tareas");
    const secondUrl = getPdfPreviewState().objectUrl;
    expect(revoked).toEqual([firstUrl]);
    expect(getPdfPreviewState()).toMatchObject({ suggestedFileName: "b.pdf", title: "Informe de tareas" });
    closePdfPreview();
    expect(revoked).toEqual([firstUrl, secondUrl]);
    closePdfPreview();
    expect(revoked).toHaveLength(2);
    expect(getPdfPreviewState()).toEqual({ open: false, blob: null, objectUrl: null, suggestedFileName: "", title: "" });
    expect(states).toHaveLength(4);
    stop();
  });
});
