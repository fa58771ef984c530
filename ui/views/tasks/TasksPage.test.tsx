import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { createFakeCore } from "../../data/testing/fakeCore";
import { installFakeWindow, type FakeShell } from "../../data/testing/fakeShell";
import { client, project, task } from "../../data/testing/records";
import { freshModules, lastToast, renderInApp, warmUp } from "../../shell/settings/testing/renderWithApp";

vi.setConfig({ testTimeout: 30_000 });
beforeAll(() => warmUp(() => import("./TasksPage")), 60_000);

let shell: FakeShell;
const rowHeight = 40;

const rows = () => [...document.querySelectorAll('[data-testid="task-rows"] [role="row"]')];
const rowTitles = () => rows().map((row) => row.querySelector("[title]")?.textContent);

describe("TasksPage", () => {
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
    shell.uninstall();
  });

  it("a dropped row shows in its place at once; when the order's save fails the rows go back and the page says so", async () => {
    const core = createFakeCore({
      clients: [client("c")],
      projects: [project("p", "c", { name: "Faro" })],
      tasks: ["Cortar", "Pintar", "Montar"].map((title, i) => task(title, "p", i + 1, { title })),
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    // The page lays nothing out here: each row stands one row height below the one before.
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      const index = rows().indexOf(this.closest('[role="row"]') as Element);
      return index < 0 ? new DOMRect(0, 0, 0, 0) : new DOMRect(0, index * rowHeight, 900, rowHeight);
    });
    shell = installFakeWindow(core, { locale: "es", onboarding_completed: true });
    const modules = await freshModules();
    await modules.workspaceStore.bootstrapWorkspace();
    const { TasksPage } = await import("./TasksPage");
    await renderInApp(modules, <TasksPage />, "/tareas");
    await waitFor(() => expect(rowTitles()).toEqual(["Cortar", "Pintar", "Montar"]));

    const save = core.hold("workspace_save_schema");
    core.failNext("workspace_save_schema", { reject: "No se pudo escribir el archivo de datos." });
    const handle = screen.getByRole("button", { name: "Reordenar tarea Montar" });
    const from = 2 * rowHeight + rowHeight / 2;
    // One step at a time, as a hand moves: the drag measures the rows between the steps.
    const step = (send: () => void) => act(async () => send());
    await step(() => fireEvent.pointerDown(handle, { pointerId: 1, button: 0, isPrimary: true, clientX: 20, clientY: from }));
    for (const y of [from - 10, from - rowHeight, from - 2 * rowHeight]) {
      await step(() => fireEvent.pointerMove(document, { pointerId: 1, clientX: 20, clientY: y }));
    }
    await step(() => fireEvent.pointerUp(document, { pointerId: 1, clientX: 20, clientY: from - 2 * rowHeight }));
    await waitFor(() => expect(rowTitles()).toEqual(["Montar", "Cortar", "Pintar"]));
    await act(async () => save.release());
    await waitFor(() => expect(rowTitles()).toEqual(["Cortar", "Pintar", "Montar"]));
    expect(lastToast(modules)).toMatchObject({
      title: "Error",
      description: "No se pudo guardar el nuevo orden de tareas.",
      variant: "destructive",
    });
    expect(modules.workspaceStore.getWorkspaceData().tasks.map((t) => [t.title, t.order])).toEqual([["Cortar", 1], ["Pintar", 2], ["Montar", 3]]);
  });
});
