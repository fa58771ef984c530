import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AppProviders } from "../../data/settings/appContext";
import { defaultSettings } from "../../data/settings/settings";
import { installFakeShell } from "../../data/testing/fakeShell";
import { PdfPreviewDialog } from "./PdfPreviewDialog";
import { closePdfPreview, showPdfPreview } from "./previewStore";

describe("PdfPreviewDialog", () => {
  afterEach(() => {
    act(() => closePdfPreview());
    cleanup();
    vi.restoreAllMocks();
  });

  // The reader cannot draw these pages; the window's print and the core's save do not need them.
  it.each([
    ["es", "Las páginas no se pueden mostrar aquí"],
    ["en", "The pages cannot be shown here"],
  ] as const)("keeps print and save usable when the pages cannot be drawn (%s)", async (locale, unavailable) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const shell = installFakeShell();
    shell.answer("plugin:printing|print_pdf", "printed");
    try {
      render(
        <AppProviders initialSettings={{ ...defaultSettings, locale }}>
          <PdfPreviewDialog />
        </AppProviders>,
      );
      await act(() => showPdfPreview(new Blob(["%PDF-1.7 not really"], { type: "application/pdf" }), "informe.pdf", "Informe"));
      const status = screen.getByTestId("pdf-preview-status");
      await waitFor(() => expect(status.textContent).toContain(unavailable), { timeout: 30000 });
      const print = screen.getByTestId("pdf-preview-print") as HTMLButtonElement;
      expect(print.disabled).toBe(false);
      expect((screen.getByTestId("pdf-preview-save") as HTMLButtonElement).disabled).toBe(false);

      await act(async () => print.click());
      await waitFor(() => expect(shell.calls.some((c) => c.cmd === "plugin:printing|print_pdf")).toBe(true), { timeout: 30000 });
      const sent = shell.calls.find((c) => c.cmd === "plugin:printing|print_pdf")!;
      expect(sent.args.title).toBe("Informe");
      expect((sent.args.bytes as number[]).slice(0, 4)).toEqual([37, 80, 68, 70]);
    } finally {
      shell.uninstall();
    }
  }, 60000);
});
