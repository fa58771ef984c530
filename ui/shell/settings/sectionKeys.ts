export const settingsSectionKeys = [
  "appearance",
  "language",
  "company",
  "workspace",
  "backups",
  "about",
] as const;

export type SettingsSectionKey = (typeof settingsSectionKeys)[number];

export const defaultSettingsSection: SettingsSectionKey = "appearance";

export function isSettingsSection(value: unknown): value is SettingsSectionKey {
  return typeof value === "string" && (settingsSectionKeys as readonly string[]).includes(value);
}

// The section an address asks for, or null when its `section` value names none
// (such a value is left in the address).
export function sectionFromQuery(search: string | URLSearchParams): SettingsSectionKey | null {
  const params = typeof search === "string" ? new URLSearchParams(search) : search;
  const value = params.get("section");
  return isSettingsSection(value) ? value : null;
}
