import { foldText } from "../../data/workspace/workspaceUtils";

export interface HistoryEntry {
  text: string;
  key: string;
}

export const maxSuggestions = 10;

export function historyEntries(titleHistory: readonly string[]): HistoryEntry[] {
  return titleHistory.map((text) => ({ text, key: foldText(text) }));
}

// Titles that begin with what was typed come first, then those that merely contain it, each part
// in alphabetical order; case and accents are ignored.
export function titleSuggestions(title: string, entries: readonly HistoryEntry[], localeTag: string): string[] {
  const query = foldText(title);
  if (query === "") return [];
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  const prefix: string[] = [];
  const inner: string[] = [];
  for (const entry of entries) {
    if (entry.key.startsWith(query)) prefix.push(entry.text);
    else if (entry.key.includes(query)) inner.push(entry.text);
  }
  prefix.sort(collator.compare);
  inner.sort(collator.compare);
  return [...prefix, ...inner].slice(0, maxSuggestions);
}

export function hasMatch(title: string, entries: readonly HistoryEntry[]): boolean {
  const query = foldText(title);
  return query !== "" && entries.some((entry) => entry.key.includes(query));
}
