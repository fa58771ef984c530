import { openStore, type KeyValueStore } from "../bridge/shell";
import type { Invoke } from "../bridge/transport";

export type { KeyValueStore };

export const settingsFileName = "settings.json";

// Opened without automatic saving: the file is written only by an explicit save.
export function openShellSettingsFile(invoke?: Invoke): Promise<KeyValueStore> {
  return openStore(settingsFileName, invoke);
}
