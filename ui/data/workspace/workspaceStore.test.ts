import { afterEach, describe, expect, it, vi } from "vitest";
import { createCommandClient } from "../bridge/commands";
import type { CallText } from "../bridge/transport";
import { createFakeCore } from "../testing/fakeCore";
import { client, project, task } from "../testing/records";
import type { StorageSchema, WorkspaceSnapshot } from "./types";
import { createWorkspaceStore, snapshotErrorMessage } from "./workspaceStore";

function setup(initial = { clients: [client("c1", { name: "Bravo" }), client("c2", { name: "alfa" })] }) {
  const core = createFakeCore(initial);
  const store = createWorkspaceStore(createCommandClient(core.invoke));
  const notified = vi.fn();
  store.subscribeWorkspace(notified);
  return { core, store, notified };
}

afterEach(() => vi.restoreAllMocks());

describe("snapshotErrorMessage", () => {
  it.each([
    ["blocked", "Archivo bloqueado: ana@taller", "Archivo bloqueado: ana@taller"],
    ["blocked", null, "Archivo bloqueado"],
    ["permission", "  ", "Sin permisos"],
    ["not_found", "", "Archivo no encontrado"],
    ["corrupt", " ", "Archivo corrupto"],
    ["error", null, "Error de almacenamiento"],
    ["weird", null, "Error de almacenamiento"],
  ])("%s with %o gives %s", (status, statusMessage, expected) => {
    expect(snapshotErrorMessage({ status, statusMessage })).toBe(expected);
  });
});

describe("workspace store", () => {
  it("holds an empty document before the bootstrap", () => {
    const { store } = setup();
    expect(store.getWorkspaceData()).toEqual({ clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] });
    expect(store.getLastSnapshot()).toBeNull();
  });

  it("adopts the bootstrap answer and notifies", async () => {
    const { store, notified } = setup();
    const answer = await store.bootstrapWorkspace();
    expect(answer.status).toBe("ok");
    expect(store.getLastSnapshot()).toBe(answer);
    expect(store.getWorkspaceData().clients.map((c) => c.name)).toEqual(["alfa", "Bravo"]);
    expect(notified).toHaveBeenCalledTimes(1);
  });

  it("empties memory on a bootstrap without a document, keeps it on refresh and switch", async () => {
    const { core, store } = setup();
    await store.bootstrapWorkspace();
    core.failNext("workspace_get_snapshot", { status: "blocked", statusMessage: "Archivo bloqueado" });
    await store.refreshWorkspaceSnapshot();
    expect(store.getWorkspaceData().clients).toHaveLength(2);
    core.failNext("workspace_set_current_path", { status: "not_found", statusMessage: null });
    await expect(store.switchWorkspacePath("/elsewhere.tessel", false)).rejects.toThrow("Archivo no encontrado");
    expect(store.getLastSnapshot()?.status).toBe("not_found");
    expect(store.getWorkspaceData().clients).toHaveLength(2);
    core.failNext("workspace_bootstrap", { status: "blocked", statusMessage: "Archivo bloqueado" });
    const answer = await store.bootstrapWorkspace();
    expect(answer.status).toBe("blocked");
    expect(store.getWorkspaceData().clients).toHaveLength(0);
  });

  it("passes the switch arguments and adopts a successful switch", async () => {
    const { core, store } = setup();
    const answer = await store.switchWorkspacePath("/new.tessel", true);
    expect(core.calls.at(-1)).toEqual({ cmd: "workspace_set_current_path", args: { dbPath: "/new.tessel", createIfMissing: true } });
    expect(answer.currentDbPath).toBe("/new.tessel");
    expect(store.getWorkspaceData().clients).toHaveLength(2);
  });

  it("adopts a restore whatever its status", async () => {
    const { core, store, notified } = setup();
    const answer = await store.restoreBackup("/backups/a.tessel");
    expect(core.calls.at(-1)).toEqual({ cmd: "backup_restore", args: { path: "/backups/a.tessel" } });
    expect(answer.statusMessage).toBe("Copia restaurada");
    expect(store.getWorkspaceData().clients).toHaveLength(2);
    core.failNext("backup_restore", { reject: "No se pudo restaurar" });
    await expect(store.restoreBackup("/x")).rejects.toBe("No se pudo restaurar");
    expect(notified).toHaveBeenCalledTimes(1);
  });

  it("saves, adopts the core's reading and renormalises it", async () => {
    const { core, store } = setup();
    await store.bootstrapWorkspace();
    const data = structuredClone(store.getWorkspaceData());
    data.projects.push(project("p", "c1", { colorHex: "#abc" }));
    data.tasks.push(task("t1", "p", 4), task("t2", "p", 9));
    await store.commitWorkspaceData(data);
    const sent = core.saves()[0];
    expect(sent.schemaVersion).toBe(1);
    expect(sent.data.projects[0].colorHex).toBe("#aabbcc");
    expect(sent.data.tasks.map((t) => t.order)).toEqual([1, 2]);
    expect(store.getWorkspaceData()).toEqual(core.stored());
    expect(store.getLastSnapshot()?.statusMessage).toBe("OK");
  });

  it.each([
    [{ status: "blocked", statusMessage: "Archivo bloqueado" }, "Archivo bloqueado"],
    [{ status: "corrupt", statusMessage: "  " }, "Archivo corrupto"],
    [{ status: "error", statusMessage: null }, "Error de almacenamiento"],
  ])("a save answered %o rejects, keeps memory and shows the snapshot", async (failure, message) => {
    const { core, store, notified } = setup();
    await store.bootstrapWorkspace();
    const before = store.getWorkspaceData();
    core.failNext("workspace_save_schema", failure);
    await expect(store.commitWorkspaceData({ ...before, clients: [] })).rejects.toThrow(message);
    expect(store.getWorkspaceData()).toBe(before);
    expect(store.getLastSnapshot()?.status).toBe(failure.status);
    expect(notified).toHaveBeenCalledTimes(2);
  });

  it("passes a rejected save through untouched", async () => {
    const { core, store, notified } = setup();
    await store.bootstrapWorkspace();
    const snapshot = store.getLastSnapshot();
    core.failNext("workspace_save_schema", { reject: "missing field `schema`" });
    await expect(store.commitWorkspaceData(store.getWorkspaceData())).rejects.toBe("missing field `schema`");
    expect(store.getLastSnapshot()).toBe(snapshot);
    expect(notified).toHaveBeenCalledTimes(1);
  });

  it("holds a non-number version as 1 and sends a held 0 as 1", async () => {
    const { core, store } = setup();
    store.adoptSchema({ schemaVersion: "2" as never, data: store.getWorkspaceData() });
    await store.commitWorkspaceData(store.getWorkspaceData());
    store.adoptSchema({ schemaVersion: 0, data: store.getWorkspaceData() });
    await store.commitWorkspaceData(store.getWorkspaceData());
    expect(core.saves().map((s) => s.schemaVersion)).toEqual([1, 1]);
  });

  it("calls listeners once each, in order, past one that throws", () => {
    const { store } = setup();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const seen: string[] = [];
    const a = () => seen.push("a");
    store.subscribeWorkspace(() => {
      throw new Error("boom");
    });
    const removeA = store.subscribeWorkspace(a);
    store.subscribeWorkspace(a);
    store.subscribeWorkspace(() => seen.push("b"));
    store.notifyWorkspaceListeners();
    expect(seen).toEqual(["a", "b"]);
    expect(error).toHaveBeenCalledWith("workspace listener error", expect.any(Error));
    removeA();
    store.notifyWorkspaceListeners();
    expect(seen).toEqual(["a", "b", "b"]);
  });

  it("passes the dialogs and the backup through", async () => {
    const { core, store } = setup();
    expect(await store.getDefaultWorkspacePath()).toBe("/data/mi-taller.tessel");
    expect((await store.createBackupNow()).folder).toBe("/data/backups");
    core.failNext("workspace_pick_open_path", { reject: "dialog failed" });
    await expect(store.pickWorkspaceOpenPath()).rejects.toBe("dialog failed");
    expect(core.calls.map((c) => c.cmd)).toEqual(["workspace_get_default_path", "backup_create", "workspace_pick_open_path"]);
  });

  it("runs saves one at a time, each on the document the previous one left", async () => {
    const { core, store } = setup();
    await store.bootstrapWorkspace();
    const held = core.hold("workspace_save_schema");
    const first = store.changeWorkspace((draft) => {
      draft.clients.push(client("n1", { name: "Nuevo 1" }));
      return { save: true, result: 1 };
    });
    const second = store.changeWorkspace((draft) => {
      draft.clients.push(client("n2", { name: "Nuevo 2" }));
      return { save: true, result: 2 };
    });
    await Promise.resolve();
    expect(core.saves()).toHaveLength(1);
    held.release();
    expect(await Promise.all([first, second])).toEqual([1, 2]);
    expect(store.getWorkspaceData().clients.map((c) => c.id)).toEqual(["c2", "c1", "n1", "n2"]);
  });

  it("keeps running queued changes after one fails", async () => {
    const { core, store } = setup();
    await store.bootstrapWorkspace();
    core.failNext("workspace_save_schema", { status: "blocked", statusMessage: "Archivo bloqueado" });
    const add = (id: string) =>
      store.changeWorkspace((draft) => {
        draft.clients.push(client(id));
        return { save: true, result: id };
      });
    const results = await Promise.allSettled([add("x"), add("y")]);
    expect(results.map((r) => r.status)).toEqual(["rejected", "fulfilled"]);
    expect(store.getWorkspaceData().clients.map((c) => c.id)).toEqual(["c2", "c1", "y"]);
  });

  // Whatever a change does to the records it reads, the held document is the one the file last
  // answered until a save of the change is answered ok.
  it.each([
    ["the save is answered blocked", "blocked"],
    ["the save is rejected", "reject"],
    ["the change throws", "throw"],
    ["the change keeps nothing", "unsaved"],
  ] as const)("a change never reaches the held document when %s", async (_, how) => {
    const { core, store } = setup({
      clients: [client("c1")],
      projects: [project("p", "c1")],
      tasks: [task("t1", "p", 1), task("t2", "p", 2)],
    } as never);
    await store.bootstrapWorkspace();
    const held = store.getWorkspaceData();
    const copy = structuredClone(held);
    if (how === "blocked") core.failNext("workspace_save_schema", { status: "blocked", statusMessage: "Archivo bloqueado" });
    if (how === "reject") core.failNext("workspace_save_schema", { reject: "sin respuesta" });
    const outcome = store.changeWorkspace((draft) => {
      draft.clients[0].name = "Cambiado";
      draft.projects[0].colorHex = "#000000";
      for (const t of draft.tasks) t.order += 1;
      draft.tasks.push(task("t3", "p", 1));
      draft.members = [];
      if (how === "throw") throw new Error("a medias");
      return { save: how !== "unsaved", result: null };
    });
    if (how === "unsaved") await outcome;
    else await expect(outcome).rejects.toBeDefined();
    expect(store.getWorkspaceData()).toBe(held);
    expect(held).toEqual(copy);
    expect(core.stored()).toEqual(copy);
  });

  it("sends the lists a change never read as held, and holds what the core answers", async () => {
    const { core, store } = setup({ clients: [client("c1")], projects: [project("p", "c1")], tasks: [task("t1", "p", 1)] } as never);
    await store.bootstrapWorkspace();
    const before = store.getWorkspaceData();
    await store.changeWorkspace((draft) => {
      draft.clients[0] = { ...draft.clients[0], name: "Otro" };
      return { save: true, result: null };
    });
    const sent = core.saves()[0].data;
    expect(sent).toEqual({ ...before, clients: [{ ...before.clients[0], name: "Otro" }] });
    // The answer is adopted, not the sent copy: its records are the core's reading.
    const after = store.getWorkspaceData();
    expect(after).toEqual(core.stored());
    expect(after.tasks[0]).not.toBe(before.tasks[0]);
    expect(store.getLastSnapshot()?.schema?.data.tasks[0]).toBe(after.tasks[0]);
  });

  it("adopts a copy when the save is answered with the very document sent, and sends the lists it holds as last sent", async () => {
    const core = createFakeCore({ clients: [client("c1")], projects: [project("p", "c1")], tasks: [task("t1", "p", 1)] } as never);
    // As the window answers a save whose file holds exactly what was sent.
    const sent: { schema: StorageSchema; text?: string; bytes: Uint8Array[] }[] = [];
    const decoder = new TextDecoder();
    const invoke = (async (cmd: string, args: Record<string, unknown> = {}, argsText?: CallText) => {
      const answer = (await core.invoke(cmd, args)) as WorkspaceSnapshot;
      if (cmd !== "workspace_save_schema" || answer.status !== "ok") return answer;
      const text = argsText?.map((p) => (typeof p === "string" ? p : decoder.decode(p))).join("");
      const bytes = (argsText ?? []).filter((p): p is Uint8Array => typeof p !== "string");
      sent.push({ schema: args.schema as StorageSchema, text, bytes });
      return { ...answer, schema: args.schema };
    }) as typeof core.invoke;
    const store = createWorkspaceStore(createCommandClient(invoke));
    await store.bootstrapWorkspace();
    const before = store.getWorkspaceData();
    const rename = (name: string) =>
      store.changeWorkspace((draft) => {
        draft.clients[0] = { ...draft.clients[0], name };
        return { save: true, result: null };
      });
    await rename("Otro");
    const after = store.getWorkspaceData();
    expect(after).toEqual(sent[0].schema.data);
    expect(after.clients[0].name).toBe("Otro");
    // Every list is new, also those the change never touched (the sent document shares them
    // with the one held before); the records of the changed list are new, the others held.
    for (const name of ["clients", "projects", "tasks"] as const) {
      expect(after[name]).not.toBe(sent[0].schema.data[name]);
      expect(after[name]).not.toBe(before[name]);
    }
    expect(after.clients[0]).not.toBe(sent[0].schema.data.clients[0]);
    expect(after.projects[0]).toBe(before.projects[0]);
    // The text sent is the document's own, also where it comes from the lists' texts kept
    // from the save before; a list changed since is written anew.
    await rename("Tercero");
    await store.changeWorkspace((draft) => {
      draft.tasks[0].title = "Cambiada";
      return { save: true, result: null };
    });
    expect(sent).toHaveLength(3);
    for (const { schema, text } of sent) expect(text).toBe(JSON.stringify({ schema }));
    expect(sent[2].text).toContain('"name":"Tercero"');
    // The bytes of a list left as it was are those kept, not made again: the lists are sent
    // in the document's order (clients, projects, tasks, …).
    const [clients1, projects1, tasks1] = sent[1].bytes;
    const [clients2, projects2, tasks2] = sent[2].bytes;
    expect(projects1).toBe(sent[0].bytes[1]);
    expect(clients1).not.toBe(sent[0].bytes[0]);
    expect(projects2).toBe(projects1);
    expect(clients2).toBe(clients1);
    expect(tasks2).not.toBe(tasks1);
    expect(sent[2].text).toContain('"title":"Cambiada"');
  });

  it("a document saved as given and answered as sent is still brought to the normal form", async () => {
    const core = createFakeCore({ clients: [client("c1")] } as never);
    const invoke = (async (cmd: string, args: Record<string, unknown> = {}) => {
      const answer = (await core.invoke(cmd, args)) as WorkspaceSnapshot;
      return cmd === "workspace_save_schema" && answer.status === "ok" ? { ...answer, schema: args.schema } : answer;
    }) as typeof core.invoke;
    const store = createWorkspaceStore(createCommandClient(invoke));
    await store.bootstrapWorkspace();
    const given = { schemaVersion: 1, data: { clients: [client("c1")], projects: [project("p", "c1", { status: "x" as never })] } } as StorageSchema;
    await store.saveSchema(given);
    expect(store.getWorkspaceData().projects[0].status).toBe("pending");
    expect(store.getWorkspaceData().tasks).toEqual([]);
  });

  it("does not adopt a snapshot's document when it has none and preserving is asked", () => {
    const { store } = setup();
    store.adoptSchema({ schemaVersion: 1, data: { clients: [client("k")] } as never });
    const bare: WorkspaceSnapshot = { config: { dbPath: "" }, currentDbPath: "", status: "ok", statusMessage: "OK", lockInfo: null, schema: null };
    store.adoptSnapshot(bare, { preserveDataIfMissingSchema: true });
    expect(store.getWorkspaceData().clients).toHaveLength(1);
    store.adoptSnapshot(bare);
    expect(store.getWorkspaceData().clients).toHaveLength(0);
  });
});
