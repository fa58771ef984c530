import { commandClient, type CommandClient } from "../bridge/commands";
import { documentText } from "../bridge/documentText";
import { sanitizeWorkspace } from "./sanitize";
import type { StorageSchema, WorkspaceData, WorkspaceSnapshot } from "./types";
import { copyOfSchema, draftOf, emptySchema } from "./workspaceUtils";

export interface AdoptOptions {
  preserveDataIfMissingSchema?: boolean;
  // The snapshot's document is already in the normal form (sanitizeWorkspace's own output),
  // which a second pass would give back unchanged.
  normal?: boolean;
}

export type WorkspaceListener = () => void;

export function snapshotErrorMessage(snapshot: Pick<WorkspaceSnapshot, "status" | "statusMessage">): string {
  if (typeof snapshot.statusMessage === "string" && snapshot.statusMessage.trim() !== "") {
    return snapshot.statusMessage;
  }
  switch (snapshot.status) {
    case "blocked":
      return "Archivo bloqueado";
    case "permission":
      return "Sin permisos";
    case "not_found":
      return "Archivo no encontrado";
    case "corrupt":
      return "Archivo corrupto";
    default:
      return "Error de almacenamiento";
  }
}

export interface WorkspaceStore {
  getWorkspaceData(): WorkspaceData;
  getLastSnapshot(): WorkspaceSnapshot | null;
  subscribeWorkspace(listener: WorkspaceListener): () => void;
  notifyWorkspaceListeners(): void;
  adoptSnapshot(snapshot: WorkspaceSnapshot, options?: AdoptOptions): void;
  adoptSchema(schema: StorageSchema): void;
  commitWorkspaceData(data: WorkspaceData): Promise<void>;
  saveSchema(schema: StorageSchema): Promise<void>;
  // Runs `change` on a copy of the document as it stands when every earlier change has been
  // answered; the copy is committed when `change` says so.
  changeWorkspace<T>(change: (draft: WorkspaceData) => { save: boolean; result: T }): Promise<T>;
  bootstrapWorkspace(): Promise<WorkspaceSnapshot>;
  refreshWorkspaceSnapshot(): Promise<WorkspaceSnapshot>;
  switchWorkspacePath(path: string, createIfMissing: boolean): Promise<WorkspaceSnapshot>;
  restoreBackup(path: string): Promise<WorkspaceSnapshot>;
  getDefaultWorkspacePath: CommandClient["workspaceGetDefaultPath"];
  pickWorkspaceSavePath: CommandClient["workspacePickSavePath"];
  pickWorkspaceOpenPath: CommandClient["workspacePickOpenPath"];
  openWorkspaceFolder: CommandClient["workspaceOpenCurrentFolder"];
  pickBackupFolder: CommandClient["backupPickFolder"];
  pickBackupFile: CommandClient["backupPickOpenPath"];
  createBackupNow: CommandClient["backupCreate"];
}

export function createWorkspaceStore(client: CommandClient = commandClient): WorkspaceStore {
  let current: StorageSchema = emptySchema();
  let lastSnapshot: WorkspaceSnapshot | null = null;
  const listeners = new Set<WorkspaceListener>();
  // The JSON text, as UTF-8 bytes, of each list the store holds that it has sent as it stands:
  // an edit then writes out the lists it changed, not the whole document. Only lists of the
  // store's own, which nothing changes in place, are kept here.
  const listTexts = new WeakMap<object, Uint8Array>();

  // Everything that replaces the document runs one at a time, in the order it was asked for,
  // so an answer adopted late never undoes a change that was saved after it was sent.
  let tail: Promise<unknown> = Promise.resolve();
  function inTurn<T>(job: () => Promise<T>): Promise<T> {
    const run = tail.then(job, job);
    tail = run.catch(() => undefined);
    return run;
  }

  function notifyWorkspaceListeners(): void {
    for (const listener of [...listeners]) {
      try {
        listener();
      } catch (error) {
        console.error("workspace listener error", error);
      }
    }
  }

  const schemaVersionOf = (schema: StorageSchema) => (typeof schema.schemaVersion === "number" ? schema.schemaVersion : 1);

  function adoptSchema(schema: StorageSchema, normal = false): void {
    current = { schemaVersion: schemaVersionOf(schema), data: normal ? schema.data : sanitizeWorkspace(schema.data) };
  }

  function adoptSnapshot(snapshot: WorkspaceSnapshot, options: AdoptOptions = {}): void {
    lastSnapshot = snapshot;
    if (snapshot.schema !== null && snapshot.schema !== undefined) {
      adoptSchema(snapshot.schema, options.normal);
      return;
    }
    if (!options.preserveDataIfMissingSchema) current = emptySchema();
  }

  // `normal`: the schema is the normal form's own output (schemaFor). A document answered as
  // sent is then adopted without a second normalising pass, which would give back the same.
  async function saveNow(schema: StorageSchema, normal = false): Promise<void> {
    const sent = normal ? documentText(schema, listTexts) : undefined;
    const answer = await client.workspaceSaveSchema(schema, sent?.parts);
    if (answer.status !== "ok") {
      lastSnapshot = answer;
      notifyWorkspaceListeners();
      throw new Error(snapshotErrorMessage(answer));
    }
    // A save whose file holds exactly the document sent is answered with that very document:
    // the window spares it the trip back. The pages take each adopted document as a new
    // version of every list, as an answer read from its text is, so the document sent is
    // adopted as a copy; the records of a list the change left as it was are the held ones.
    // The texts sent are those of the lists now held.
    const asSent = answer.schema === schema;
    if (!asSent) {
      adoptSnapshot(answer, { preserveDataIfMissingSchema: true });
    } else {
      const held = copyOfSchema(schema, sent && current.data);
      for (const [name, text] of sent?.lists ?? []) {
        const list = (held.data as unknown as Record<string, unknown>)[name];
        if (Array.isArray(list)) listTexts.set(list, text);
      }
      adoptSnapshot({ ...answer, schema: held }, { preserveDataIfMissingSchema: true, normal });
    }
    notifyWorkspaceListeners();
  }

  function schemaFor(data: WorkspaceData): StorageSchema {
    // The lists the change left as held are in the normal form already.
    return { schemaVersion: current.schemaVersion || 1, data: sanitizeWorkspace(data, current.data) };
  }

  async function adoptAnswer(answer: Promise<WorkspaceSnapshot>, options: AdoptOptions): Promise<WorkspaceSnapshot> {
    const snapshot = await answer;
    adoptSnapshot(snapshot, options);
    notifyWorkspaceListeners();
    return snapshot;
  }

  return {
    getWorkspaceData: () => current.data,
    getLastSnapshot: () => lastSnapshot,
    subscribeWorkspace(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    notifyWorkspaceListeners,
    adoptSnapshot,
    adoptSchema,
    commitWorkspaceData: (data) => inTurn(() => saveNow(schemaFor(data), true)),
    saveSchema: (schema) => inTurn(() => saveNow(schema)),
    changeWorkspace: (change) =>
      inTurn(async () => {
        const { draft, changed } = draftOf(current.data);
        const { save, result } = change(draft);
        if (save) await saveNow(schemaFor(changed()), true);
        return result;
      }),
    bootstrapWorkspace: () => inTurn(() => adoptAnswer(client.workspaceBootstrap(), {})),
    refreshWorkspaceSnapshot: () =>
      inTurn(() => adoptAnswer(client.workspaceGetSnapshot(), { preserveDataIfMissingSchema: true })),
    switchWorkspacePath: (path, createIfMissing) =>
      inTurn(async () => {
        const answer = await client.workspaceSetCurrentPath(path, createIfMissing);
        adoptSnapshot(answer, { preserveDataIfMissingSchema: true });
        notifyWorkspaceListeners();
        if (answer.status !== "ok") throw new Error(snapshotErrorMessage(answer));
        return answer;
      }),
    restoreBackup: (path) =>
      inTurn(() => adoptAnswer(client.backupRestore(path), { preserveDataIfMissingSchema: true })),
    getDefaultWorkspacePath: () => client.workspaceGetDefaultPath(),
    pickWorkspaceSavePath: () => client.workspacePickSavePath(),
    pickWorkspaceOpenPath: () => client.workspacePickOpenPath(),
    openWorkspaceFolder: () => client.workspaceOpenCurrentFolder(),
    pickBackupFolder: () => client.backupPickFolder(),
    pickBackupFile: () => client.backupPickOpenPath(),
    createBackupNow: () => client.backupCreate(),
  };
}

export const workspaceStore = createWorkspaceStore();
export const {
  getWorkspaceData,
  getLastSnapshot,
  subscribeWorkspace,
  notifyWorkspaceListeners,
  adoptSnapshot,
  adoptSchema,
  commitWorkspaceData,
  saveSchema,
  bootstrapWorkspace,
  refreshWorkspaceSnapshot,
  switchWorkspacePath,
  restoreBackup,
  getDefaultWorkspacePath,
  pickWorkspaceSavePath,
  pickWorkspaceOpenPath,
  openWorkspaceFolder,
  pickBackupFolder,
  pickBackupFile,
  createBackupNow,
} = workspaceStore;
