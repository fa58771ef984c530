import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { failedSnapshot, installFakeShell, okSnapshot, type FakeShell } from "../../data/testing/fakeShell";
import { freshModules, lastToast, renderInApp, type Modules, warmUp } from "./testing/renderWithApp";

let shell: FakeShell;
let modules: Modules;

vi.setConfig({ testTimeout: 30_000 });
beforeAll(() => warmUp(() => import("./BackupsSection")), 60_000);

async function renderSection(settings?: Record<string, unknown>) {
  shell = installFakeShell(settings);
  modules = await freshModules();
  const { BackupsSection } = await import("./BackupsSection");
  const view = await renderInApp(modules, <BackupsSection />);
  await waitFor(() => expect((screen.getByRole("button", { name: /Seleccionar carpeta/ }) as HTMLButtonElement).disabled).toBe(false));
  return view;
}

const click = (name: string | RegExp) => act(async () => fireEvent.click(screen.getByRole("button", { name })));
const folderField = () => (screen.getByLabelText("Carpeta de backups") as HTMLInputElement).value;

describe("BackupsSection", () => {
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    shell.uninstall();
  });

  it("shows the default folder and stores a chosen one", async () => {
    await renderSection({ last_auto_backup_at: "" });
    expect(folderField()).toBe("Carpeta de datos de Tessel");
    expect(screen.getByTestId("last-auto-backup").textContent).toBe("-");
    shell.answer("backup_pick_folder", "/copias/taller");
    await click(/Seleccionar carpeta/);
    expect(folderField()).toBe("/copias/taller");
    expect(lastToast(modules)).toMatchObject({ title: "Carpeta guardada", description: "/copias/taller" });
    expect((shell.settingsFile.settings as { backup_folder: string }).backup_folder).toBe("/copias/taller");
  });

  it("reports a backup with its path, and the core's refusal as its text", async () => {
    await renderSection();
    shell.answer("backup_create", { path: "/copias/tessel_20260314_093005.tesselbackup", folder: "/copias", createdAt: "x", automatic: false });
    await click("Hacer copia ahora");
    expect(lastToast(modules)).toMatchObject({ title: "Copia creada", description: "/copias/tessel_20260314_093005.tesselbackup" });
    shell.reject("backup_create", "Error de E/S: No se pudo escribir '/copias/x': disco lleno");
    await click("Hacer copia ahora");
    expect(lastToast(modules)).toMatchObject({
      title: "Error",
      description: "Error de E/S: No se pudo escribir '/copias/x': disco lleno",
      variant: "destructive",
    });
    shell.reject("backup_create", "");
    await click("Hacer copia ahora");
    expect(lastToast(modules).description).toBe("No se pudo crear la copia de seguridad");
  });

  it("reports a restore as done only when the restored file opened", async () => {
    await renderSection();
    shell.answer("backup_pick_open_path", "/copias/tessel_1.tesselbackup");
    shell.answer("backup_restore", okSnapshot("/datos/taller.tessel", "Copia restaurada"));
    await click("Restaurar copia");
    expect(lastToast(modules)).toMatchObject({ title: "Copia restaurada", description: "/copias/tessel_1.tesselbackup" });

    shell.answer("backup_restore", failedSnapshot("blocked", null));
    await click("Restaurar copia");
    expect(lastToast(modules)).toMatchObject({ title: "Error", description: "Archivo bloqueado", variant: "destructive" });
    expect(modules.workspaceStore.getLastSnapshot()?.status).toBe("blocked");
  });

  it("a cancelled dialog shows nothing", async () => {
    await renderSection();
    shell.answer("backup_pick_open_path", null);
    shell.answer("backup_pick_folder", null);
    await click("Restaurar copia");
    await click(/Seleccionar carpeta/);
    expect(lastToast(modules)).toBeUndefined();
    expect(shell.calls.some((call) => call.cmd === "backup_restore")).toBe(false);
  });

  it("gives way to the loading indicator only after 300 ms of a running action", async () => {
    await renderSection();
    vi.useFakeTimers();
    const held = shell.hold("backup_create");
    shell.answer("backup_create", { path: "/copias/b", folder: "/copias", createdAt: "x", automatic: false });
    fireEvent.click(screen.getByRole("button", { name: "Hacer copia ahora" }));
    await act(async () => vi.advanceTimersByTime(299));
    expect((screen.getByRole("button", { name: "Hacer copia ahora" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByTestId("loading-indicator")).toBeNull();
    await act(async () => vi.advanceTimersByTime(1));
    expect(screen.getByTestId("loading-indicator")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Hacer copia ahora" })).toBeNull();
    await act(async () => held.release());
    await act(async () => vi.advanceTimersByTime(0));
    expect(screen.getByRole("button", { name: "Hacer copia ahora" })).toBeTruthy();
  });
});
