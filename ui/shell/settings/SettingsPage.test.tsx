import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { Link } from "react-router";
import { installFakeShell, okSnapshot, type FakeShell } from "../../data/testing/fakeShell";
import { freshModules, renderInApp, type Modules, warmUp } from "./testing/renderWithApp";

let shell: FakeShell;
let modules: Modules;

vi.setConfig({ testTimeout: 30_000 });
beforeAll(() => warmUp(() => import("./SettingsPage")), 60_000);

async function renderPage(path: string, settings?: Record<string, unknown>) {
  shell = installFakeShell(settings);
  shell.answer("workspace_get_snapshot", okSnapshot());
  shell.answer("plugin:app|version", "1.6.2");
  modules = await freshModules();
  const { SettingsPage } = await import("./SettingsPage");
  return renderInApp(
    modules,
    <>
      <SettingsPage />
      <Link to="/ajustes?section=about">to about</Link>
    </>,
    path,
  );
}

const heading = (name: string) => screen.findByRole("heading", { name });

describe("SettingsPage", () => {
  afterEach(() => {
    cleanup();
    shell.uninstall();
  });

  it("opens on the section the address names and drops the query in place", async () => {
    const view = await renderPage("/ajustes?section=backups");
    expect(await heading("Copias de seguridad")).toBeTruthy();
    expect(view.location.current).toBe("/ajustes");
    fireEvent.click(screen.getByRole("button", { name: "Idioma" }));
    expect(await heading("Idioma de la aplicación")).toBeTruthy();
    expect(view.location.current).toBe("/ajustes");
  });

  it("ignores a section value that names no section and leaves it in the address", async () => {
    const view = await renderPage("/ajustes?section=nada");
    expect(await heading("Modo de color")).toBeTruthy();
    expect(view.location.current).toBe("/ajustes?section=nada");
  });

  it("switches section on a later navigation while open", async () => {
    const view = await renderPage("/ajustes");
    expect(await heading("Modo de color")).toBeTruthy();
    fireEvent.click(screen.getByText("to about"));
    expect(await heading("Acerca de")).toBeTruthy();
    await waitFor(() => expect(view.location.current).toBe("/ajustes"));
    expect(await screen.findByText("1.6.2")).toBeTruthy();
  });

  it("shows 'No disponible' when the shell cannot give its version", async () => {
    shell = installFakeShell();
    shell.reject("plugin:app|version", "Command plugin:app|version not allowed by ACL");
    modules = await freshModules();
    const { SettingsPage } = await import("./SettingsPage");
    await renderInApp(modules, <SettingsPage />, "/ajustes?section=about");
    expect(await screen.findByText("No disponible")).toBeTruthy();
  });

  it("discards unsaved company edits when another section is chosen", async () => {
    await renderPage("/ajustes?section=company", { company_name: "Taller Norte" });
    const name = (await screen.findByLabelText("Nombre de la empresa")) as HTMLInputElement;
    await waitFor(() => expect(name.value).toBe("Taller Norte"));
    fireEvent.change(name, { target: { value: "Otro nombre" } });
    fireEvent.click(screen.getByRole("button", { name: "Apariencia" }));
    fireEvent.click(await screen.findByRole("button", { name: "Empresa" }));
    await waitFor(() =>
      expect((screen.getByLabelText("Nombre de la empresa") as HTMLInputElement).value).toBe("Taller Norte"),
    );
  });
});

describe("appearance and language cards", () => {
  let matchMedia: typeof window.matchMedia;
  beforeEach(() => {
    matchMedia = window.matchMedia;
    window.matchMedia = ((query: string) => ({
      matches: query.includes("dark"),
      media: query,
      addEventListener() {},
      removeEventListener() {},
    })) as unknown as typeof window.matchMedia;
  });
  afterEach(() => {
    cleanup();
    window.matchMedia = matchMedia;
    shell.uninstall();
  });

  const pills = () =>
    screen.getAllByRole("button", { pressed: undefined }).filter((b) => b.hasAttribute("aria-pressed")).map((card) => card.querySelector("span:last-child")!.textContent);

  it.each([
    ["system", ["Predeterminado", "light", "En uso"]],
    ["dark", ["En uso", "light", "system"]],
  ])("with themeMode %s and a dark system the pills read %j", async (themeMode, expected) => {
    await renderPage("/ajustes", { themeMode });
    await heading("Modo de color");
    expect(pills()).toEqual(expected);
  });

  it("a click stores the mode and moves the mark once the store has saved", async () => {
    await renderPage("/ajustes", { themeMode: "dark" });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: /Claro/ })));
    await waitFor(() => expect(screen.getByRole("button", { name: /Claro/ }).getAttribute("aria-pressed")).toBe("true"));
    expect((shell.settingsFile.settings as { themeMode: string }).themeMode).toBe("light");
    expect(document.documentElement.classList.contains("dark")).toBe(false);
  });

  it("the language cards show the tag on the chosen language and switch the texts", async () => {
    await renderPage("/ajustes?section=language", { locale: "en" });
    await heading("Application language");
    expect(pills()).toEqual(["es", "en-GB"]);
    await act(async () => fireEvent.click(screen.getByRole("button", { name: /Spanish/ })));
    expect(await heading("Idioma de la aplicación")).toBeTruthy();
    expect(pills()).toEqual(["es-ES", "en"]);
  });
});
