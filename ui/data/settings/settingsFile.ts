import { invoke as bridgeInvoke, type Invoke } from "../bridge/transport";

// The shell's key-value store behind settings.json, reached through its store commands.
export interface KeyValueStore {
  get(key: string): Promise<unknown>;
  set(key: string, value: unknown): Promise<void>;
  delete(key: string): Promise<void>;
  save(): Promise<void>;
}

export const settingsFileName = "settings.json";

// The shell answers a get with { exists, value } (or, in the older form, [value, present]);
// a missing key reads as undefined.
function valueOf(answer: unknown): unknown {
  if (Array.isArray(answer) && answer.length === 2 && typeof answer[1] === "boolean") {
    return answer[1] ? answer[0] : undefined;
  }
  if (answer !== null && typeof answer === "object" && typeof (answer as { exists?: unknown }).exists === "boolean") {
    const { exists, value } = answer as { exists: boolean; value?: unknown };
    return exists ? value : undefined;
  }
  return answer ?? undefined;
}

// Opens the file without automatic saving: it is written only by an explicit save.
export async function openShellSettingsFile(invoke: Invoke = bridgeInvoke): Promise<KeyValueStore> {
  const rid = await invoke<number>("plugin:store|load", {
    path: settingsFileName,
    options: { autoSave: false },
  });
  return {
    get: async (key) => valueOf(await invoke<unknown>("plugin:store|get", { rid, key })),
    set: async (key, value) => {
      await invoke("plugin:store|set", { rid, key, value });
    },
    delete: async (key) => {
      await invoke("plugin:store|delete", { rid, key });
    },
    save: async () => {
      await invoke("plugin:store|save", { rid });
    },
  };
}
