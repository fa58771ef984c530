import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createCommandClient } from "../bridge/commands";
import { createWorkspaceOperations } from "./operations";
import { startDriver, type Driver } from "../testing/driverInvoke";
import { createWorkspaceStore } from "./workspaceStore";

// Against the real core, with its data folder in a temporary place.
describe("data layer against the real core", () => {
  let dataHome: string;
  const drivers: Driver[] = [];

  async function session() {
    const driver = startDriver(dataHome);
    drivers.push(driver);
    const store = createWorkspaceStore(createCommandClient(driver.invoke));
    const snapshot = await store.bootstrapWorkspace();
    return { driver, store, snapshot, ops: createWorkspaceOperations(store) };
  }

  beforeEach(() => {
    dataHome = mkdtempSync(path.join(tmpdir(), "tessel-ui-e2e-"));
  });
  afterEach(async () => {
    await Promise.all(drivers.splice(0).map((d) => d.close()));
    rmSync(dataHome, { recursive: true, force: true });
  });

  it("creates the data file at the first bootstrap and starts empty", async () => {
    const { store, snapshot } = await session();
    expect(snapshot.status).toBe("ok");
    expect(snapshot.currentDbPath.startsWith(dataHome)).toBe(true);
    expect(store.getWorkspaceData()).toEqual({ clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] });
  });

  it("saves every kind of record and reads them back the same in the next session", async () => {
    const first = await session();
    const c = await first.ops.createClient({ name: "Museo Naval", contactPerson: "", phone: "", email: "", address: "", cifNif: "", notes: "" });
    const p = await first.ops.createProject({ clientId: c.id, name: "Galeón", colorHex: "#abc", priority: "urgent", status: "in_progress", assignedTo: null });
    const m = await first.ops.createMember({ name: "Ana", lastName: "Ruiz", birthDateISO: "", mobile: "", email: "", role: "", colorHex: "#112233" });
    await first.ops.createTask({ projectId: p.id, title: "Casco", startDateISO: "2026-01-05", endDateISO: "2026-01-09", memberId: m.id, status: "en_curso", notes: "" });
    await first.ops.createTask({ projectId: p.id, title: "Velas", order: 1, startDateISO: "", endDateISO: "", memberId: "", status: "pendiente", notes: "" });
    await first.ops.createBudget(p.id);
    await first.ops.updateBudget(p.id, { taxRate: 10, validUntil: "2026-06-30" });
    await first.ops.createBudgetLine({ projectId: p.id, concept: "Madera", quantity: 2.5, unitPrice: 3.33 });
    const held = structuredClone(first.store.getWorkspaceData());
    expect(held.tasks.map((t) => [t.title, t.order])).toEqual([["Velas", 1], ["Casco", 2]]);
    await first.driver.close();

    const second = await session();
    expect(second.snapshot.status).toBe("ok");
    expect(second.store.getWorkspaceData()).toEqual(held);
    expect(second.ops.listLinesByProject(p.id)[0].subtotal).toBe(8.32);
    expect(second.ops.getProject(p.id)?.colorHex).toBe("#aabbcc");
  });

  it("deletes a client with everything under it in one save the core accepts", async () => {
    const { ops, store } = await session();
    const c = await ops.createClient({ name: "Cliente" });
    const p = await ops.createProject({ clientId: c.id, name: "Proyecto" });
    await ops.createTask({ projectId: p.id, title: "Tarea" });
    await ops.createBudget(p.id);
    await ops.createBudgetLine({ projectId: p.id, concept: "Línea" });
    await ops.deleteClient(c.id);
    expect(store.getWorkspaceData()).toEqual({ clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] });
  });

  it("leaves memory as it was when the core refuses a save", async () => {
    const { store } = await session();
    const before = store.getWorkspaceData();
    // A project of a client that does not exist breaks the data file's references.
    const broken = structuredClone(before);
    broken.projects.push({ id: "p", clientId: "ghost" } as never);
    await expect(store.commitWorkspaceData(broken)).rejects.toThrow();
    expect(store.getWorkspaceData()).toBe(before);
    expect(store.getLastSnapshot()?.status).not.toBe("ok");
  });
  it("keeps an operation's renumbering out of memory when the core refuses it, then holds what the file holds", async () => {
    const { driver, ops, store } = await session();
    const c = await ops.createClient({ name: "Cliente" });
    const p = await ops.createProject({ clientId: c.id, name: "Proyecto" });
    const first = await ops.createTask({ projectId: p.id, title: "Uno" });
    await ops.createTask({ projectId: p.id, title: "Dos" });
    await ops.createTask({ projectId: p.id, title: "Tres" });
    const held = structuredClone(store.getWorkspaceData());
    // Moving the first task renumbers the two left behind in the same change; the file refuses
    // a task of a project it does not hold.
    await expect(ops.updateTask(first!.id, { projectId: "ghost" })).rejects.toThrow();
    expect(store.getWorkspaceData()).toEqual(held);

    await ops.updateClient(c.id, { notes: "nota" });
    await driver.close();
    const next = await session();
    expect(next.snapshot.status).toBe("ok");
    expect(store.getWorkspaceData()).toEqual(next.store.getWorkspaceData());
    expect(ops.listByProject(p.id).map((t) => [t.title, t.order])).toEqual([["Uno", 1], ["Dos", 2], ["Tres", 3]]);
  });
});
