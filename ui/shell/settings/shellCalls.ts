import { invoke } from "../../data/bridge/transport";

// The shell's own commands that the settings pages and the first-run setup use.

export function getAppVersion(): Promise<string> {
  return invoke<string>("plugin:app|version");
}

export interface OpenDialogOptions {
  multiple: boolean;
  directory: boolean;
  filters: readonly { name: string; extensions: readonly string[] }[];
}

export function openFileDialog(options: OpenDialogOptions): Promise<string | string[] | null> {
  return invoke<string | string[] | null>("plugin:dialog|open", { options });
}
