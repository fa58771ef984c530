import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../../data/testing/fakeShell";
import { freshModules, lastToast, renderInApp, type Modules, warmUp } from "./testing/renderWithApp";

let shell: FakeShell;
let modules: Modules;

vi.setConfig({ testTimeout: 30_000 });
beforeAll(() => warmUp(() => import("./CompanySection")), 60_000);

async function renderSection(settings?: Record<string, unknown>) {
  shell = installFakeShell(settings);
  modules = await freshModules();
  const { CompanySection } = await import("./CompanySection");
  await renderInApp(modules, <CompanySection />);
  await waitFor(() => expect((field("Nombre de la empresa")).disabled).toBe(false));
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const type = (label: string, value: string) => fireEvent.change(field(label), { target: { value } });
const click = (name: string | RegExp) => act(async () => fireEvent.click(screen.getByRole("button", { name })));
const stored = () => shell.settingsFile.settings as Record<string, unknown>;

describe("CompanySection", () => {
  afterEach(() => {
    cleanup();
    shell.uninstall();
  });

  it("saves the whole form trimmed and shows the stored values back", async () => {
    await renderSection({ locale: "en", backup_folder: "/copias", onboarding_completed: true });
    type("Nombre de la empresa", "  Maquetas Sur  ");
    type("CIF / NIF", "   ");
    expect(screen.getByText("CIF/NIF:", { exact: false }).textContent).toBe("CIF/NIF:    ");
    await click("Guardar empresa");
    expect(lastToast(modules)).toMatchObject({ title: "Empresa guardada", description: 'Los PDFs usarán "Maquetas Sur".' });
    expect(field("Nombre de la empresa").value).toBe("Maquetas Sur");
    expect(stored()).toMatchObject({ company_name: "Maquetas Sur", company_cif: "", locale: "en", backup_folder: "/copias", onboarding_completed: true });
  });

  it("falls back to 'Mi empresa' in the preview and in the saved message", async () => {
    await renderSection();
    expect(screen.getByTestId("preview-name").textContent).toBe("Mi empresa");
    expect(screen.getByText("M")).toBeTruthy();
    type("Nombre de la empresa", "taller");
    expect(screen.getByText("T")).toBeTruthy();
    type("Nombre de la empresa", "");
    await click("Guardar empresa");
    expect(lastToast(modules).description).toBe('Los PDFs usarán "Mi empresa".');
  });

  it("reads a picked logo through the core and stores it only on save", async () => {
    await renderSection();
    shell.answer("plugin:dialog|open", "/imagenes/Marca.JPEG");
    shell.answer("read_image_bytes", [0xff, 0xd8, 0xff]);
    await click("Seleccionar logo...");
    await waitFor(() => expect(lastToast(modules)).toMatchObject({ title: "Logo cargado", description: "Guarda los cambios para aplicarlo en los PDFs." }));
    expect((screen.getByRole("img") as HTMLImageElement).src).toBe("data:image/jpeg;base64,/9j/");
    expect(shell.calls.find((c) => c.cmd === "plugin:dialog|open")?.args).toEqual({
      options: { multiple: false, directory: false, filters: [{ name: "Imágenes", extensions: ["png", "jpg", "jpeg"] }] },
    });
    expect(shell.settingsFile.settings).toBeUndefined();
    await click("Guardar empresa");
    expect(stored().company_logo).toBe("data:image/jpeg;base64,/9j/");

    await click(/Eliminar logo/);
    expect(lastToast(modules).title).toBe("Logo eliminado");
    await click("Guardar empresa");
    expect(stored().company_logo).toBe("");
  });

  it.each([
    ["a cancelled dialog", (s: FakeShell) => s.answer("plugin:dialog|open", null), undefined],
    ["an unreadable file", (s: FakeShell) => (s.answer("plugin:dialog|open", "/x.png"), s.reject("read_image_bytes", "Archivo no encontrado")), "No se pudo cargar la imagen seleccionada."],
    ["an image the documents cannot draw", (s: FakeShell) => s.answer("plugin:dialog|open", "/x.svg"), "No se pudo cargar la imagen seleccionada."],
  ])("%s keeps the logo as it was", async (_name, script, errorText) => {
    await renderSection({ company_logo: "data:image/png;base64,AAAA" });
    script(shell);
    await click("Cambiar logo");
    await waitFor(() => expect((screen.getByRole("button", { name: "Cambiar logo" }) as HTMLButtonElement).disabled).toBe(false));
    expect((screen.getByRole("img") as HTMLImageElement).src).toBe("data:image/png;base64,AAAA");
    if (errorText) expect(lastToast(modules)).toMatchObject({ title: "Error", description: errorText, variant: "destructive" });
    else expect(lastToast(modules)).toBeUndefined();
  });

  it("a failed save keeps the edits and tells the user", async () => {
    await renderSection();
    shell.reject("plugin:store|save", "disco lleno");
    type("Teléfono", "600 111 222");
    await click("Guardar empresa");
    expect(lastToast(modules)).toMatchObject({ title: "Error", description: "No se pudieron guardar los datos de empresa." });
    expect(field("Teléfono").value).toBe("600 111 222");
  });
});
