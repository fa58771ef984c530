import { invoke as bridgeInvoke, type CallText, type Invoke } from "./transport";
import type { BackupInfo, StorageSchema, WorkspaceSnapshot } from "../workspace/types";

// Every core command the interface calls, with its argument shape. A promise resolves with the
// core's JSON answer and rejects with the core's plain text.
export interface CommandClient {
  workspaceBootstrap(): Promise<WorkspaceSnapshot>;
  workspaceGetSnapshot(): Promise<WorkspaceSnapshot>;
  workspaceSetCurrentPath(dbPath: string, createIfMissing: boolean): Promise<WorkspaceSnapshot>;
  workspaceGetDefaultPath(): Promise<string>;
  workspacePickSavePath(): Promise<string | null>;
  workspacePickOpenPath(): Promise<string | null>;
  workspaceOpenCurrentFolder(): Promise<null>;
  // `schemaText`, where given, is the document's JSON text already made, in parts.
  workspaceSaveSchema(schema: StorageSchema, schemaText?: CallText): Promise<WorkspaceSnapshot>;
  backupPickFolder(): Promise<string | null>;
  backupPickOpenPath(): Promise<string | null>;
  backupCreate(): Promise<BackupInfo>;
  backupRestore(path: string): Promise<WorkspaceSnapshot>;
  pdfPickSavePath(suggestedFileName: string): Promise<string | null>;
  pdfWriteFile(path: string, bytes: number[]): Promise<null>;
  readImageBytes(path: string): Promise<number[]>;
}

export function createCommandClient(invoke: Invoke = bridgeInvoke): CommandClient {
  return {
    workspaceBootstrap: () => invoke("workspace_bootstrap", {}),
    workspaceGetSnapshot: () => invoke("workspace_get_snapshot", {}),
    workspaceSetCurrentPath: (dbPath, createIfMissing) =>
      invoke("workspace_set_current_path", { dbPath, createIfMissing }),
    workspaceGetDefaultPath: () => invoke("workspace_get_default_path", {}),
    workspacePickSavePath: () => invoke("workspace_pick_save_path", {}),
    workspacePickOpenPath: () => invoke("workspace_pick_open_path", {}),
    workspaceOpenCurrentFolder: () => invoke("workspace_open_current_folder", {}),
    workspaceSaveSchema: (schema, schemaText) =>
      schemaText === undefined
        ? invoke("workspace_save_schema", { schema })
        : invoke("workspace_save_schema", { schema }, ['{"schema":', ...schemaText, "}"]),
    backupPickFolder: () => invoke("backup_pick_folder", {}),
    backupPickOpenPath: () => invoke("backup_pick_open_path", {}),
    backupCreate: () => invoke("backup_create", {}),
    backupRestore: (path) => invoke("backup_restore", { path }),
    pdfPickSavePath: (suggestedFileName) => invoke("pdf_pick_save_path", { suggestedFileName }),
    pdfWriteFile: (path, bytes) => invoke("pdf_write_file", { path, bytes }),
    readImageBytes: (path) => invoke("read_image_bytes", { path }),
  };
}

export const commandClient = createCommandClient();
// The workspace and backup commands are reached through the workspace store, which orders them;
// the file commands the pages call directly are these.
export const { pdfPickSavePath, pdfWriteFile, readImageBytes } = commandClient;
