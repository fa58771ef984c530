import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter } from "react-router";
import { AppProviders } from "../../data/settings/appContext";
import { defaultSettings, type AppSettings } from "../../data/settings/settings";
import { AppLayout } from "./AppLayout";

function renderLayout(path: string, settings: Partial<AppSettings> = {}) {
  return render(
    <AppProviders initialSettings={{ ...defaultSettings, ...settings }}>
      <MemoryRouter initialEntries={[path]}>
        <AppLayout banner={<div data-testid="banner">banner</div>}>
          <input aria-label="probe" />
        </AppLayout>
      </MemoryRouter>
    </AppProviders>,
  );
}

const sidebarState = () => document.querySelector("[data-sidebar-root]")?.getAttribute("data-state");
const activeLabels = () =>
  [...document.querySelectorAll("nav a[aria-current=page]")].map((a) => a.textContent || a.getAttribute("aria-label"));

describe("AppLayout", () => {
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
  });

  it("lists the six entries in the interface language and marks the one of the route", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    renderLayout("/clientes/42", { locale: "en" });
    expect([...document.querySelectorAll("nav a")].map((a) => a.textContent)).toEqual([
      "Home",
      "Clients",
      "Projects",
      "Tasks",
      "Employees",
      "Settings",
    ]);
    expect(activeLabels()).toEqual(["Clients"]);
    expect(screen.getByText("Workspace")).toBeTruthy();
    expect(screen.getByTestId("banner")).toBeTruthy();
    // Outside the desktop shell the version query fails: the footer keeps waiting, the failure is logged.
    await act(async () => {});
    expect(screen.getByTestId("app-version").textContent).toBe("v...");
    expect(console.error).toHaveBeenCalled();
  });

  it("Ctrl+B and Cmd+B toggle the sidebar from anywhere, also inside a text field; Shift+B does nothing", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    renderLayout("/");
    const field = screen.getByLabelText("probe");
    field.focus();

    const press = (init: KeyboardEventInit) => {
      const event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
      act(() => {
        field.dispatchEvent(event);
      });
      return event;
    };

    expect(sidebarState()).toBe("expanded");
    expect(press({ key: "b", ctrlKey: true }).defaultPrevented).toBe(true);
    expect(sidebarState()).toBe("collapsed");
    expect(screen.queryByTestId("app-version")).toBeNull();
    expect(screen.queryByText("Espacio de trabajo")).toBeNull();
    expect([...document.querySelectorAll("nav a")].map((a) => a.getAttribute("aria-label"))).toEqual([
      "Inicio",
      "Clientes",
      "Proyectos",
      "Tareas",
      "Empleados",
      "Ajustes",
    ]);

    expect(press({ key: "B", ctrlKey: true, shiftKey: true }).defaultPrevented).toBe(false);
    expect(sidebarState()).toBe("collapsed");
    press({ key: "b", metaKey: true });
    expect(sidebarState()).toBe("expanded");

    fireEvent.click(screen.getByRole("button", { name: "Toggle Sidebar" }));
    expect(sidebarState()).toBe("collapsed");
  });

  it("on a path outside the route table no entry is active", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    renderLayout("/no-existe");
    expect(activeLabels()).toEqual([]);
  });
});
