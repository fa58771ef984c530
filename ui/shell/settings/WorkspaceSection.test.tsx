import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { failedSnapshot, installFakeShell, okSnapshot, type FakeShell } from "../../data/testing/fakeShell";
import { freshModules, lastToast, renderInApp, type Modules, warmUp } from "./testing/renderWithApp";

let shell: FakeShell;
let modules: Modules;

vi.setConfig({ testTimeout: 30_000 });
beforeAll(() => warmUp(() => import("./WorkspaceSection")), 60_000);

async function renderSection(refreshAnswer: unknown) {
  shell = installFakeShell();
  shell.answer("workspace_get_snapshot", refreshAnswer);
  modules = await freshModules();
  const { WorkspaceSection } = await import("./WorkspaceSection");
  return renderInApp(modules, <WorkspaceSection />);
}

const badge = () => screen.getByTestId("workspace-status").textContent;
const description = () => screen.getByTestId("workspace-description").textContent;
const click = (name: string | RegExp) => act(async () => fireEvent.click(screen.getByRole("button", { name })));

describe("WorkspaceSection", () => {
  afterEach(() => {
    cleanup();
    shell.uninstall();
  });

  it("shows the nothing-open state until the silent refresh answers, without a toast", async () => {
    shell = installFakeShell();
    const held = shell.hold("workspace_get_snapshot");
    shell.answer("workspace_get_snapshot", okSnapshot("/datos/taller.tessel"));
    modules = await freshModules();
    const { WorkspaceSection } = await import("./WorkspaceSection");
    await renderInApp(modules, <WorkspaceSection />);
    expect(badge()).toBe("NO ENCONTRADO");
    expect(description()).toBe("El archivo no existe.");
    expect((screen.getByRole("button", { name: /Copiar ruta/ }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getAllByRole("button", { name: "Crear archivo nuevo..." })).toHaveLength(2);
    await act(async () => held.release());
    await waitFor(() => expect(badge()).toBe("OK"));
    expect(screen.getByText("Lock: /datos/taller.tessel.lock")).toBeTruthy();
    expect(lastToast(modules)).toBeUndefined();
  });

  it("a blocked file shows the core's message with retry and folder actions", async () => {
    const inUse = "El archivo está en uso por ana en TALLER-2.";
    await renderSection(failedSnapshot("blocked", inUse));
    await waitFor(() => expect(badge()).toBe("BLOQUEADO"));
    expect(description()).toBe(inUse);
    expect(screen.getByRole("button", { name: "Reintentar" })).toBeTruthy();
    expect(screen.getAllByRole("button", { name: /Abrir carpeta/ })).toHaveLength(2);
  });

  it("a refresh reports 'Estado actualizado' whatever the status, and its failure as an error", async () => {
    await renderSection(failedSnapshot("corrupt", "Archivo corrupto: x"));
    await waitFor(() => expect(badge()).toBe("CORRUPTO"));
    await click("Actualizar estado");
    expect(lastToast(modules).title).toBe("Estado actualizado");
    shell.reject("workspace_get_snapshot", "Error de E/S: x");
    await click("Actualizar estado");
    expect(lastToast(modules)).toMatchObject({ title: "Error", description: "No se pudo refrescar el estado.", variant: "destructive" });
  });

  it("choosing a file held elsewhere shows the core's message in the toast and the section", async () => {
    await renderSection(okSnapshot());
    await waitFor(() => expect(badge()).toBe("OK"));
    const inUse = "El archivo está en uso por luis en OFICINA.";
    shell.answer("workspace_pick_open_path", "/red/otro.tessel");
    shell.answer("workspace_set_current_path", failedSnapshot("blocked", inUse));
    await click("Seleccionar archivo...");
    expect(lastToast(modules)).toMatchObject({ title: "Error", description: inUse, variant: "destructive" });
    expect(badge()).toBe("BLOQUEADO");
    expect(shell.calls.at(-1)).toEqual({ cmd: "workspace_set_current_path", args: { dbPath: "/red/otro.tessel", createIfMissing: false } });
  });

  it("creating a file switches to it; a cancelled dialog does nothing", async () => {
    await renderSection(okSnapshot());
    await waitFor(() => expect(badge()).toBe("OK"));
    shell.answer("workspace_pick_save_path", null);
    await click("Crear archivo nuevo...");
    expect(lastToast(modules)).toBeUndefined();
    shell.answer("workspace_pick_save_path", "/datos/nuevo.tessel");
    shell.answer("workspace_set_current_path", okSnapshot("/datos/nuevo.tessel"));
    await click("Crear archivo nuevo...");
    expect(lastToast(modules)).toMatchObject({ title: "Archivo creado", description: "Datos cargados" });
    expect((screen.getByLabelText("Archivo de datos") as HTMLInputElement).value).toBe("/datos/nuevo.tessel");
  });

  it("a dialog the core cannot answer gives the action's own sentence", async () => {
    await renderSection(okSnapshot());
    await waitFor(() => expect(badge()).toBe("OK"));
    shell.reject("workspace_pick_save_path", "boom");
    await click("Crear archivo nuevo...");
    expect(lastToast(modules)).toMatchObject({ description: "No se pudo crear el archivo de datos." });
  });
});
