import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AppProviders } from "../../data/settings/appContext";
import { defaultSettings } from "../../data/settings/settings";
import { ConfirmDeleteDialog } from "./ConfirmDeleteDialog";

// The first render pays for the widget kit's modules; on a loaded machine that alone can take
// seconds.
vi.setConfig({ testTimeout: 30_000 });

function show() {
  const onConfirm = vi.fn();
  const onClose = vi.fn();
  render(
    <AppProviders initialSettings={{ ...defaultSettings, locale: "es" }}>
      <ConfirmDeleteDialog
        open
        title="¿Eliminar Barco?"
        description="No se puede deshacer."
        warning={<p>Se eliminarán 2 tareas.</p>}
        onConfirm={onConfirm}
        onClose={onClose}
      />
    </AppProviders>,
  );
  return { onConfirm, onClose, dialog: screen.getByRole("alertdialog") };
}

describe("ConfirmDeleteDialog", () => {
  afterEach(cleanup);

  it("asks with the page's texts; Delete confirms, Cancel and Escape close", () => {
    const { onConfirm, onClose, dialog } = show();
    expect(dialog.textContent).toContain("¿Eliminar Barco?");
    expect(dialog.textContent).toContain("No se puede deshacer.");
    expect(dialog.textContent).toContain("Se eliminarán 2 tareas.");
    fireEvent.click(screen.getByRole("button", { name: "Eliminar" }));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Cancelar" }));
    fireEvent.keyDown(dialog, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
