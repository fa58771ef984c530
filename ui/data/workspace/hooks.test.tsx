import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createCommandClient } from "../bridge/commands";
import { createPageHooks } from "./hooks";
import { createWorkspaceOperations } from "./operations";
import { createFakeCore } from "../testing/fakeCore";
import { client, member, project, task } from "../testing/records";
import { createWorkspaceStore } from "./workspaceStore";

async function setup() {
  const core = createFakeCore({
    clients: [client("c")],
    projects: [project("A", "c")],
    members: [member("m1", { lastName: "Zubiri" }), member("m2", { lastName: "Abad", isActive: false }), member("m3", { lastName: "Mora" })],
    tasks: [task("t1", "A", 1, { memberId: "m1" })],
  });
  const store = createWorkspaceStore(createCommandClient(core.invoke));
  await store.bootstrapWorkspace();
  return { core, hooks: createPageHooks(createWorkspaceOperations(store)) };
}

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("page hooks", () => {
  it("re-renders the page from the new document after a change", async () => {
    const { hooks } = await setup();
    let renders = 0;
    const { result } = renderHook(() => {
      renders += 1;
      return hooks.useTasks();
    });
    const before = renders;
    let created: Awaited<ReturnType<typeof result.current.createTask>>;
    await act(async () => {
      created = await result.current.createTask({ projectId: "A", title: "Pintar" });
    });
    expect(created!.order).toBe(2);
    expect(renders).toBeGreaterThan(before);
    expect(result.current.tasks.map((t) => t.title)).toEqual(["t1", "Pintar"]);
  });

  it("answers none or false and logs when a save fails", async () => {
    const { core, hooks } = await setup();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { result } = renderHook(() => hooks.useClients());
    core.failNext("workspace_save_schema", { status: "blocked", statusMessage: "Archivo bloqueado" });
    core.failNext("workspace_save_schema", { reject: "no answer" });
    let outcome: unknown[] = [];
    await act(async () => {
      outcome = [await result.current.createClient({ name: "x" }), await result.current.deleteClient("c")];
    });
    expect(outcome).toEqual([undefined, false]);
    expect(error).toHaveBeenCalledTimes(2);
    expect(result.current.clients.map((c) => c.id)).toEqual(["c"]);
  });

  it("gives true for a delete that matched nothing", async () => {
    const { hooks } = await setup();
    const { result } = renderHook(() => hooks.useTasks());
    await act(async () => {
      expect(await result.current.deleteTask("nobody")).toBe(true);
    });
  });

  it("sorts members, lists the active ones and refreshes only on a real delete", async () => {
    const { hooks } = await setup();
    let renders = 0;
    const { result } = renderHook(() => {
      renders += 1;
      return hooks.useMembers();
    });
    expect(result.current.members.map((m) => m.id)).toEqual(["m2", "m3", "m1"]);
    expect(result.current.activeMembers.map((m) => m.id)).toEqual(["m3", "m1"]);
    const before = renders;
    await act(async () => {
      expect(await result.current.deleteMember("m1")).toEqual({ deleted: false, assignedTasks: 1 });
    });
    expect(renders).toBe(before);
    await act(async () => {
      expect(await result.current.deleteMember("m3")).toEqual({ deleted: true, assignedTasks: 0 });
    });
    expect(renders).toBeGreaterThan(before);
    expect(result.current.members.map((m) => m.id)).toEqual(["m2", "m1"]);
  });
});
