import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { failedSnapshot, installFakeShell, okSnapshot, type FakeShell } from "../../data/testing/fakeShell";
import { freshModules, lastToast, renderInApp, type Modules, warmUp } from "../settings/testing/renderWithApp";

let shell: FakeShell;
let modules: Modules;

vi.setConfig({ testTimeout: 30_000 });
beforeAll(() => warmUp(() => import("./OnboardingFlow")), 60_000);

// Starts the flow the way the root does: settings loaded, then the bootstrap (or its failure).
async function startFlow(bootstrap: unknown | { reject: string }, settings?: Record<string, unknown>) {
  shell = installFakeShell(settings);
  shell.answer("workspace_get_default_path", "/home/ana/.local/share/com.pelmorant.tessel/mi-taller.tessel");
  if (bootstrap && typeof bootstrap === "object" && "reject" in bootstrap) shell.reject("workspace_bootstrap", String(bootstrap.reject));
  else shell.answer("workspace_bootstrap", bootstrap);
  modules = await freshModules();
  await modules.settings.loadInitialSettings();
  await modules.workspaceStore.bootstrapWorkspace().catch(() => undefined);
  const { OnboardingFlow } = await import("./OnboardingFlow");
  const onComplete = vi.fn();
  await renderInApp(modules, <OnboardingFlow onComplete={onComplete} />, "/");
  return onComplete;
}

const stepText = () => screen.getByTestId("onboarding-step").textContent;
const click = (name: string | RegExp) => act(async () => fireEvent.click(screen.getByRole("button", { name })));
const stored = () => shell.settingsFile.settings as Record<string, unknown>;

describe("OnboardingFlow", () => {
  afterEach(() => {
    cleanup();
    shell.uninstall();
  });

  it("opens at the company step when the data file opened, the first step marked done", async () => {
    await startFlow(okSnapshot());
    expect(stepText()).toBe("Paso 2 de 2");
    expect(screen.getByRole("heading", { name: "Datos de tu empresa" })).toBeTruthy();
    expect(document.querySelector('[data-step="workspace"]')?.getAttribute("data-state")).toBe("done");
  });

  it("opens at the data-file step without any snapshot and shows the default location", async () => {
    await startFlow({ reject: "bridge down" });
    expect(stepText()).toBe("Paso 1 de 2");
    expect(await screen.findByTestId("onboarding-default-path")).toBeTruthy();
    expect(screen.getByTestId("onboarding-default-path").textContent).toBe(
      "Ubicación por defecto: /home/ana/.local/share/com.pelmorant.tessel/mi-taller.tessel",
    );
  });

  it("creating the default file moves on to the company step", async () => {
    await startFlow(failedSnapshot("not_found", "No encontrado"));
    await screen.findByTestId("onboarding-default-path");
    shell.answer("workspace_set_current_path", (args: Record<string, unknown>) => okSnapshot(String(args.dbPath)));
    await click(/Crear en ubicación por defecto/);
    expect(stepText()).toBe("Paso 2 de 2");
    expect(shell.calls.find((c) => c.cmd === "workspace_set_current_path")?.args).toEqual({
      dbPath: "/home/ana/.local/share/com.pelmorant.tessel/mi-taller.tessel",
      createIfMissing: true,
    });
  });

  it("a file in use elsewhere keeps the step and shows the core's message", async () => {
    await startFlow(failedSnapshot("not_found", "No encontrado"));
    const inUse = "El archivo está en uso por luis en OFICINA.";
    shell.answer("workspace_pick_save_path", "/red/taller.tessel");
    shell.answer("workspace_set_current_path", failedSnapshot("blocked", inUse));
    await click(/Crear en otra ubicación/);
    expect(lastToast(modules)).toMatchObject({ title: "Tu archivo de trabajo", description: inUse, variant: "destructive" });
    expect(stepText()).toBe("Paso 1 de 2");
    expect((screen.getByRole("button", { name: /Abrir archivo existente/ }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("a cancelled dialog changes nothing and says nothing", async () => {
    await startFlow(failedSnapshot("not_found", null));
    shell.answer("workspace_pick_open_path", null);
    await click(/Abrir archivo existente/);
    expect(lastToast(modules)).toBeUndefined();
    expect(shell.calls.some((c) => c.cmd === "workspace_set_current_path")).toBe(false);
  });

  it("someone who finished the first run before leaves as soon as a file opens", async () => {
    const onComplete = await startFlow(failedSnapshot("blocked", "En uso"), { onboarding_completed: true });
    expect(onComplete).not.toHaveBeenCalled();
    shell.answer("workspace_pick_open_path", "/datos/otro.tessel");
    shell.answer("workspace_set_current_path", okSnapshot("/datos/otro.tessel"));
    await click(/Abrir archivo existente/);
    expect(onComplete).toHaveBeenCalled();
  });

  it("completing with empty fields stores the empty texts and the flag", async () => {
    const onComplete = await startFlow(okSnapshot(), { company_name: "", locale: "es" });
    await waitFor(() => expect((screen.getByLabelText("Nombre de la empresa") as HTMLInputElement).disabled).toBe(false));
    expect(screen.getByTestId("onboarding-preview").textContent).toContain("Mi empresa");
    await click(/Completar configuración/);
    expect(stored()).toMatchObject({ company_name: "", company_cif: "", onboarding_completed: true });
    expect(lastToast(modules)).toMatchObject({ title: "Empresa guardada", description: "Los datos de tu empresa se han guardado." });
    expect(onComplete).toHaveBeenCalled();
    expect(modules.settings.isOnboardingCompleted()).toBe(true);
  });

  it("skipping stores the flag and nothing typed", async () => {
    const onComplete = await startFlow(okSnapshot());
    await waitFor(() => expect((screen.getByLabelText("Nombre de la empresa") as HTMLInputElement).disabled).toBe(false));
    fireEvent.change(screen.getByLabelText("Nombre de la empresa"), { target: { value: "Taller Norte" } });
    await click(/Saltar por ahora/);
    expect(stored()).toMatchObject({ company_name: "", onboarding_completed: true });
    expect(onComplete).toHaveBeenCalled();
  });

  it("a failed save keeps the step and the typed form", async () => {
    const onComplete = await startFlow(okSnapshot());
    await waitFor(() => expect((screen.getByLabelText("Nombre de la empresa") as HTMLInputElement).disabled).toBe(false));
    fireEvent.change(screen.getByLabelText("Nombre de la empresa"), { target: { value: "Taller Norte" } });
    shell.reject("plugin:store|save", "disco lleno");
    await click(/Completar configuración/);
    expect(lastToast(modules)).toMatchObject({ title: "Error", variant: "destructive" });
    expect(onComplete).not.toHaveBeenCalled();
    expect((screen.getByLabelText("Nombre de la empresa") as HTMLInputElement).value).toBe("Taller Norte");
  });
});
