import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { createFakeCore, type FakeCore } from "../../data/testing/fakeCore";
import { installFakeWindow, type FakeShell } from "../../data/testing/fakeShell";
import { client, project } from "../../data/testing/records";
import { freshModules, lastToast, renderInApp, warmUp, type Modules } from "../../shell/settings/testing/renderWithApp";

vi.setConfig({ testTimeout: 30_000 });
beforeAll(() => warmUp(() => import("./ProjectsPage")), 60_000);

let shell: FakeShell;

// The page on a workspace held by the in-memory core, reached through the window's bridge.
async function showPage(core: FakeCore): Promise<Modules> {
  shell = installFakeWindow(core, { locale: "es", onboarding_completed: true });
  const modules = await freshModules();
  await modules.workspaceStore.bootstrapWorkspace();
  const { ProjectsPage } = await import("./ProjectsPage");
  await renderInApp(modules, <ProjectsPage />, "/proyectos");
  return modules;
}

const rowNames = () => screen.getAllByTestId("project-name").map((name) => name.textContent);

// Drags the row at `index` by its grip to the top of the table.
function dragToTop(index: number) {
  const handle = screen.getAllByTestId("reorder-handle")[index];
  fireEvent.pointerDown(handle, { pointerId: 1, button: 0, isPrimary: true, clientX: 10, clientY: 200 });
  fireEvent.pointerMove(window, { pointerId: 1, clientX: 10, clientY: 20 });
  fireEvent.pointerUp(window, { pointerId: 1, clientX: 10, clientY: 20 });
}

describe("ProjectsPage", () => {
  afterEach(() => {
    cleanup();
    shell.uninstall();
  });

  it("a dropped row shows in its place at once; when the order's save fails the rows go back and the page says so", async () => {
    const core = createFakeCore({
      clients: [client("c", { name: "Taller" })],
      projects: ["Alfa", "Beta", "Gamma"].map((name, i) => project(name, "c", { name, displayOrder: i + 1 })),
    });
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const modules = await showPage(core);
    await waitFor(() => expect(rowNames()).toEqual(["Alfa", "Beta", "Gamma"]));

    const save = core.hold("workspace_save_schema");
    core.failNext("workspace_save_schema", { reject: "No se pudo escribir el archivo de datos." });
    act(() => dragToTop(2));
    expect(rowNames()).toEqual(["Gamma", "Alfa", "Beta"]);
    await act(async () => save.release());
    await waitFor(() => expect(rowNames()).toEqual(["Alfa", "Beta", "Gamma"]));
    expect(lastToast(modules)).toMatchObject({
      title: "Error",
      description: "No se pudo guardar el nuevo orden de proyectos.",
      variant: "destructive",
    });
    expect(modules.workspaceStore.getWorkspaceData().projects.map((p) => p.displayOrder)).toEqual([1, 2, 3]);
    error.mockRestore();
  });
});
