import { describe, expect, it } from "vitest";
import { createCommandClient, type CommandClient } from "./commands";
import type { StorageSchema } from "../workspace/types";

const schema: StorageSchema = { schemaVersion: 1, data: { clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] } };

describe("command client", () => {
  const table: [keyof CommandClient, unknown[], string, Record<string, unknown>][] = [
    ["workspaceBootstrap", [], "workspace_bootstrap", {}],
    ["workspaceGetSnapshot", [], "workspace_get_snapshot", {}],
    ["workspaceSetCurrentPath", ["/a.tessel", true], "workspace_set_current_path", { dbPath: "/a.tessel", createIfMissing: true }],
    ["workspaceGetDefaultPath", [], "workspace_get_default_path", {}],
    ["workspacePickSavePath", [], "workspace_pick_save_path", {}],
    ["workspacePickOpenPath", [], "workspace_pick_open_path", {}],
    ["workspaceOpenCurrentFolder", [], "workspace_open_current_folder", {}],
    ["workspaceSaveSchema", [schema], "workspace_save_schema", { schema }],
    ["backupPickFolder", [], "backup_pick_folder", {}],
    ["backupPickOpenPath", [], "backup_pick_open_path", {}],
    ["backupCreate", [], "backup_create", {}],
    ["backupRestore", ["/b.tessel"], "backup_restore", { path: "/b.tessel" }],
    ["pdfPickSavePath", ["Presupuesto.pdf"], "pdf_pick_save_path", { suggestedFileName: "Presupuesto.pdf" }],
    ["pdfWriteFile", ["/out.pdf", [37, 80]], "pdf_write_file", { path: "/out.pdf", bytes: [37, 80] }],
    ["readImageBytes", ["/logo.png"], "read_image_bytes", { path: "/logo.png" }],
  ];

  it.each(table)("%s sends %s", async (fn, args, cmd, sent) => {
    const calls: [string, unknown][] = [];
    const client = createCommandClient(async <T,>(name: string, a?: Record<string, unknown>) => {
      calls.push([name, a]);
      return "answer" as T;
    });
    const call = client[fn] as (...a: unknown[]) => Promise<unknown>;
    expect(await call(...args)).toBe("answer");
    expect(calls).toEqual([[cmd, sent]]);
  });

  it("hands the core's text rejection back unchanged", async () => {
    const client = createCommandClient(() => Promise.reject("Sin permisos para acceder al archivo"));
    await expect(client.readImageBytes("/x")).rejects.toBe("Sin permisos para acceder al archivo");
  });
});
