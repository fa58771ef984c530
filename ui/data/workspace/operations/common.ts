import type { WorkspaceStore } from "../workspaceStore";
import type { WorkspaceData } from "../types";

export type StoreAccess = Pick<WorkspaceStore, "getWorkspaceData" | "changeWorkspace">;

// Either keep the changed copy (save) or drop it.
export const saved = <T>(result: T) => ({ save: true, result });
export const unsaved = <T>(result: T) => ({ save: false, result });

export type Change<T> = (draft: WorkspaceData) => { save: boolean; result: T };

// A patch "has" a key when it holds the key itself, whatever its value.
export const has = (patch: object, key: string) => Object.hasOwn(patch, key);
