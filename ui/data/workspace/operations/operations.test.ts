import { afterEach, describe, expect, it, vi } from "vitest";
import { createCommandClient } from "../../bridge/commands";
import { createFakeCore } from "../../testing/fakeCore";
import { budget, client, line, member, project, task } from "../../testing/records";
import type { Task, WorkspaceData } from "../types";
import { createWorkspaceStore } from "../workspaceStore";
import { createWorkspaceOperations } from "./index";

async function setup(initial: Partial<WorkspaceData>) {
  const core = createFakeCore(initial);
  const store = createWorkspaceStore(createCommandClient(core.invoke));
  await store.bootstrapWorkspace();
  return { core, store, ops: createWorkspaceOperations(store) };
}

const orderOf = (records: { id: string; order: number }[]) => Object.fromEntries(records.map((r) => [r.id, r.order]));

// Project A with tasks a1..a3, project B with tasks b1, b2.
const twoProjects = (): Partial<WorkspaceData> => ({
  clients: [client("c")],
  projects: [project("A", "c"), project("B", "c")],
  tasks: [task("a1", "A", 1), task("a2", "A", 2), task("a3", "A", 3), task("b1", "B", 1), task("b2", "B", 2)],
});

afterEach(() => vi.restoreAllMocks());

describe("clients", () => {
  it("creates with a new id and stamps over the form's, and updates by patch", async () => {
    const { ops, core } = await setup({});
    const created = await ops.createClient({ name: " Ana ", id: "forged", createdAt: "x" } as never);
    expect(created.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(created.name).toBe(" Ana ");
    expect(created.createdAt).toBe(created.updatedAt);
    expect(ops.getClient(created.id)?.name).toBe(" Ana ");
    const updated = await ops.updateClient(created.id, { phone: "600" });
    expect(updated).toMatchObject({ name: " Ana ", phone: "600" });
    expect(await ops.updateClient("nobody", { phone: "1" })).toBeUndefined();
    expect(core.saves()).toHaveLength(2);
  });

  it("deletes a client with its projects, tasks, budgets and lines in one save", async () => {
    const { ops, core, store } = await setup({
      clients: [client("c"), client("keep")],
      projects: [project("p1", "c"), project("p2", "c"), project("k", "keep")],
      tasks: [task("t1", "p1", 1), task("t2", "p2", 1), task("tk", "k", 1)],
      budgets: [budget("p1"), budget("k")],
      budgetLines: [line("l1", "p2", 1), line("lk", "k", 1)],
    });
    await ops.deleteClient("c");
    expect(core.saves()).toHaveLength(1);
    const data = store.getWorkspaceData();
    expect([data.clients, data.projects, data.tasks, data.budgets.map((b) => ({ id: b.projectId })), data.budgetLines].map((l) => l.map((r) => r.id))).toEqual([
      ["keep"], ["k"], ["tk"], ["k"], ["lk"],
    ]);
    await ops.deleteClient("nobody");
    expect(core.saves()).toHaveLength(2);
  });
});

describe("projects", () => {
  it("normalises the five constrained fields on create and on the keys an update has", async () => {
    const { ops } = await setup({ clients: [client("c")] });
    const p = await ops.createProject({ clientId: "c", name: "Barco", displayOrder: 2.5, colorHex: "#abc", priority: "" as never, status: "x" as never, assignedTo: " m " });
    expect(p).toMatchObject({ displayOrder: 0, colorHex: "#aabbcc", priority: null, status: "pending", assignedTo: "m" });
    const u = await ops.updateProject(p.id, { status: "completed", priority: "later" as never });
    expect(u).toMatchObject({ status: "completed", priority: null, colorHex: "#aabbcc", assignedTo: "m" });
    expect(await ops.updateProject("nobody", { name: "x" })).toBeUndefined();
  });

  it("reorders by the given ids first, then the rest in manual order, with one stamp", async () => {
    const { ops, core, store } = await setup({
      clients: [client("c")],
      projects: [project("a", "c", { displayOrder: 1 }), project("b", "c", { displayOrder: 2 }), project("c", "c")],
    });
    const list = await ops.reorderProjects(["b", "a", "b", "ghost"]);
    expect(list.map((p) => [p.id, p.displayOrder])).toEqual([["b", 1], ["a", 2], ["c", 3]]);
    expect(new Set(list.map((p) => p.updatedAt)).size).toBe(1);
    expect(ops.listProjects().map((p) => p.id)).toEqual(["b", "a", "c"]);
    const current = store.getWorkspaceData();
    expect((await ops.reorderProjects(["ghost"])).map((p) => p.id)).toEqual(["b", "a", "c"]);
    expect(core.saves()).toHaveLength(1);
    expect(store.getWorkspaceData()).toBe(current);
  });

  it("deletes a project with its tasks, budget and lines and leaves other positions as they were", async () => {
    const { ops, store } = await setup({
      clients: [client("c")],
      projects: [project("a", "c", { displayOrder: 1 }), project("b", "c", { displayOrder: 2 }), project("d", "c", { displayOrder: 3 })],
      tasks: [task("t", "b", 1)],
      budgets: [budget("b")],
      budgetLines: [line("l", "b", 1)],
    });
    await ops.deleteProject("b");
    const data = store.getWorkspaceData();
    expect(data.projects.map((p) => [p.id, p.displayOrder])).toEqual([["a", 1], ["d", 3]]);
    expect([data.tasks.length, data.budgets.length, data.budgetLines.length]).toEqual([0, 0, 0]);
  });

  it("lists the client's projects and the distinct materials", async () => {
    const { ops } = await setup({
      clients: [client("c"), client("o")],
      projects: [
        project("p1", "c", { materials: "  Madera  de pino ", displayOrder: 2 }),
        project("p2", "c", { materials: "madera de PINO", displayOrder: 1 }),
        project("p3", "o", { materials: "Ácido" }),
        project("p4", "o", { materials: "acido" }),
        project("p5", "o", { materials: "   " }),
      ],
    });
    expect(ops.listByClient("c").map((p) => p.id)).toEqual(["p2", "p1"]);
    // p2 comes first in the document as the core loads it (by position).
    expect(ops.listMaterialsHistory()).toEqual(["Ácido", "madera de PINO"]);
  });
});

describe("tasks", () => {
  it.each([
    [undefined, { a1: 1, a2: 2, a3: 3, new: 4 }],
    [2, { a1: 1, new: 2, a2: 3, a3: 4 }],
    [99, { a1: 1, a2: 2, a3: 3, new: 4 }],
    [0, { a1: 1, a2: 2, a3: 3, new: 4 }],
    [1.5, { a1: 1, a2: 2, a3: 3, new: 4 }],
  ])("createTask with order %o", async (order, expected) => {
    const { ops } = await setup(twoProjects());
    const created = await ops.createTask({ projectId: "A", title: "new", order, status: "hecha" as never, startDateISO: "2026-01-01", endDateISO: "2026-01-10" });
    expect(created).toMatchObject({ status: "finalizada", durationDays: 10 });
    const list = ops.listByProject("A").map((t) => ({ ...t, id: t.id === created.id ? "new" : t.id }));
    expect(orderOf(list)).toEqual(expected);
  });

  it("renumbers a project with gaps before inserting", async () => {
    const { ops } = await setup({
      clients: [client("c")],
      projects: [project("A", "c")],
      tasks: [task("x", "A", 2), task("y", "A", 5), task("z", "A", 9)],
    });
    const created = await ops.createTask({ projectId: "A", title: "n", order: 3 });
    expect(orderOf(ops.listByProject("A"))).toEqual({ x: 1, y: 2, [created.id]: 3, z: 4 });
  });

  it.each([
    ["to another project without order goes last there", "a2", { projectId: "B" }, { a1: 1, a3: 2 }, { b1: 1, b2: 2, a2: 3 }],
    ["to another project at order 1", "a2", { projectId: "B", order: 1 }, { a1: 1, a3: 2 }, { a2: 1, b1: 2, b2: 3 }],
    ["within the project to order 1", "a3", { order: 1 }, { a3: 1, a1: 2, a2: 3 }, { b1: 1, b2: 2 }],
    ["within the project with order 0 goes last", "a1", { order: 0 }, { a2: 1, a3: 2, a1: 3 }, { b1: 1, b2: 2 }],
    ["with a null project stays", "a1", { projectId: null as never, title: "x" }, { a1: 1, a2: 2, a3: 3 }, { b1: 1, b2: 2 }],
  ] as [string, string, Partial<Task>, Record<string, number>, Record<string, number>][])("updateTask %s", async (_, id, patch, inA, inB) => {
    const { ops } = await setup(twoProjects());
    const updated = await ops.updateTask(id, patch);
    expect(updated?.projectId).toBe(patch.projectId ?? "A");
    expect(orderOf(ops.listByProject("A"))).toEqual(inA);
    expect(orderOf(ops.listByProject("B"))).toEqual(inB);
  });

  it("recomputes the duration only when both dates are set, and stamps only the moved task", async () => {
    const { ops } = await setup({
      clients: [client("c")],
      projects: [project("A", "c")],
      tasks: [task("t", "A", 1, { durationDays: 7, startDateISO: "2026-01-01", endDateISO: "2026-01-07" }), task("u", "A", 2)],
    });
    expect(await ops.updateTask("t", { endDateISO: "" })).toMatchObject({ durationDays: 7 });
    expect(await ops.updateTask("t", { endDateISO: "2026-01-03", status: "Finalizada" as never })).toMatchObject({ durationDays: 3, status: "pendiente" });
    const before = ops.listByProject("A").find((x) => x.id === "u")!.updatedAt;
    await ops.updateTask("t", { order: 2 });
    expect(orderOf(ops.listByProject("A"))).toEqual({ u: 1, t: 2 });
    expect(ops.listByProject("A").find((x) => x.id === "u")!.updatedAt).toBe(before);
    expect(await ops.updateTask("nobody", { title: "x" })).toBeUndefined();
  });

  it("deletes a task and closes the gap; an unknown id saves nothing", async () => {
    const { ops, core } = await setup(twoProjects());
    await ops.deleteTask("a1");
    expect(orderOf(ops.listByProject("A"))).toEqual({ a2: 1, a3: 2 });
    await ops.deleteTask("nobody");
    expect(core.saves()).toHaveLength(1);
  });

  it("reorders a project's tasks, stamping them all", async () => {
    const { ops, core } = await setup(twoProjects());
    const list = await ops.reorderTasksInProject("A", ["a3", "b1", "a3"]);
    expect(list.map((t) => t.id)).toEqual(["a3", "a1", "a2"]);
    expect(new Set(list.map((t) => t.updatedAt)).size).toBe(1);
    const other = await ops.reorderTasksInProject("A", ["b1"]);
    expect(other.map((t) => t.id)).toEqual(["a3", "a1", "a2"]);
    expect(other[0].updatedAt).not.toBe(task("a3", "A", 3).updatedAt);
    expect(await ops.reorderTasksInProject("empty", ["a1"])).toEqual([]);
    expect(core.saves()).toHaveLength(2);
  });
});

describe("members", () => {
  it("creates active members and flips them", async () => {
    const { ops } = await setup({});
    const m = await ops.createMember({ name: "Ana", lastName: "Ruiz", isActive: false } as never);
    expect(m.isActive).toBe(true);
    expect((await ops.toggleActive(m.id))?.isActive).toBe(false);
    expect(await ops.toggleActive("nobody")).toBeUndefined();
    expect(ops.getMemberDisplayName(` ${m.id} `)).toBe("Ruiz, Ana");
    expect(ops.getMemberDisplayName("")).toBeUndefined();
    expect(ops.getMemberDisplayName("nobody")).toBeUndefined();
  });

  it("refuses to delete a member named by tasks, but not by a project", async () => {
    const { ops, core, store } = await setup({
      clients: [client("c")],
      projects: [project("A", "c", { assignedTo: "p" })],
      members: [member("busy"), member("p")],
      tasks: [task("t1", "A", 1, { memberId: "busy" }), task("t2", "A", 2, { memberId: "busy" })],
    });
    expect(await ops.deleteMember("busy")).toEqual({ deleted: false, assignedTasks: 2 });
    expect(core.saves()).toHaveLength(0);
    expect(await ops.deleteMember("p")).toEqual({ deleted: true, assignedTasks: 0 });
    expect(store.getWorkspaceData().members.map((m) => m.id)).toEqual(["busy"]);
    expect(store.getWorkspaceData().projects[0].assignedTo).toBe("p");
  });
});

describe("budgets", () => {
  it("creates one budget per project and normalises updates", async () => {
    const { ops, core } = await setup({ clients: [client("c")], projects: [project("A", "c")] });
    const b = await ops.createBudget("A");
    expect(b).toMatchObject({ budgetStatus: "draft", taxRate: 21, discount: 0, validUntil: null, notes: "" });
    expect(await ops.createBudget("A")).toEqual(ops.getBudget("A"));
    expect(core.saves()).toHaveLength(1);
    const u = await ops.updateBudget("A", { taxRate: "10.555" as never, discount: -3, validUntil: "  ", budgetStatus: "paid" as never, notes: "n" });
    expect(u).toMatchObject({ taxRate: 10.56, discount: 0, validUntil: null, budgetStatus: "draft", notes: "n" });
    expect(await ops.updateBudget("none", { notes: "x" })).toBeUndefined();
  });

  it("inserts lines at a position and keeps their subtotals", async () => {
    const { ops } = await setup({ clients: [client("c")], projects: [project("A", "c")], budgetLines: [line("x", "A", 1), line("y", "A", 2)] });
    const l = await ops.createBudgetLine({ projectId: "A", concept: "Pintura", quantity: 2.5, unitPrice: 3.33, order: 1 });
    expect(l).toMatchObject({ order: 1, subtotal: 8.32, notes: "" });
    expect(orderOf(ops.listLinesByProject("A"))).toEqual({ [l.id]: 1, x: 2, y: 3 });
    const d = await ops.createBudgetLine({ projectId: "A", concept: "Otro", quantity: "abc" as never });
    expect(d).toMatchObject({ order: 4, quantity: 1, unitPrice: 0, subtotal: 0 });
  });

  it("moves a line to order 1 without shifting others, by creation", async () => {
    const { ops } = await setup({
      clients: [client("c")],
      projects: [project("A", "c"), project("B", "c")],
      budgetLines: [line("a", "A", 1), line("b", "A", 2), line("c", "A", 3), line("z", "B", 1)],
    });
    const c = await ops.updateBudgetLine("c", { order: 1, quantity: 3, unitPrice: 2 });
    expect(c?.subtotal).toBe(6);
    expect(orderOf(ops.listLinesByProject("A"))).toEqual({ a: 1, c: 2, b: 3 });
    await ops.updateBudgetLine("b", { projectId: "B" });
    expect(orderOf(ops.listLinesByProject("A"))).toEqual({ a: 1, c: 2 });
    expect(orderOf(ops.listLinesByProject("B"))).toEqual({ z: 1, b: 2 });
    expect(await ops.updateBudgetLine("none", { order: 1 })).toBeUndefined();
    await ops.deleteBudgetLine("a");
    expect(orderOf(ops.listLinesByProject("A"))).toEqual({ c: 1 });
  });
});

describe("failures and ordering", () => {
  it("leaves every read as it was when a save fails", async () => {
    const { ops, core, store } = await setup(twoProjects());
    const before = structuredClone(store.getWorkspaceData());
    core.failNext("workspace_save_schema", { status: "blocked", statusMessage: "Archivo bloqueado" });
    await expect(ops.createTask({ projectId: "A", title: "x", order: 1 })).rejects.toThrow("Archivo bloqueado");
    expect(store.getWorkspaceData()).toEqual(before);
    expect(ops.listTasks()).toEqual(before.tasks);
  });

  it("never loses a change started before the previous one was answered", async () => {
    const { ops, core, store } = await setup({ clients: [client("c")], members: [member("m")] });
    const held = core.hold("workspace_save_schema");
    const toggles = [ops.toggleActive("m"), ops.toggleActive("m")];
    const created = ops.createClient({ name: "Otro" });
    const removed = ops.deleteClient("c");
    held.release();
    await Promise.all([...toggles, created, removed]);
    expect(store.getWorkspaceData().members[0].isActive).toBe(true);
    expect(store.getWorkspaceData().clients.map((c) => c.name)).toEqual(["Otro"]);
    expect(core.saves()).toHaveLength(4);
  });
});
