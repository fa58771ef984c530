import { useCallback, useState } from "react";

export interface RowSelection {
  selectedIds: ReadonlySet<string>;
  toggle: (id: string) => void;
  toggleAll: () => void;
  clear: () => void;
  isAllSelected: boolean;
}

// Drops every selected id that is no longer shown; answers the same set when nothing was dropped,
// so a page whose rows changed without touching the selection does not render again for it.
export function pruneSelection(selected: ReadonlySet<string>, items: readonly { id: string }[]): ReadonlySet<string> {
  if (selected.size === 0) return selected;
  const visible = new Set(items.map((item) => item.id));
  let dropped = false;
  for (const id of selected) {
    if (!visible.has(id)) {
      dropped = true;
      break;
    }
  }
  if (!dropped) return selected;
  return new Set([...selected].filter((id) => visible.has(id)));
}

export function allSelected(selected: ReadonlySet<string>, items: readonly { id: string }[]): boolean {
  return items.length > 0 && items.every((item) => selected.has(item.id));
}

// The rows' ids in their order: pages often hand over a new array of the same rows at every render,
// so the selection follows the ids shown, never the array object.
function rowIdsKey(items: readonly { id: string }[]): string {
  return items.map((item) => item.id).join("\n");
}

// The selection only ever holds rows the page shows, so a bulk action can never reach hidden rows.
export function useRowSelection(items: readonly { id: string }[]): RowSelection {
  const key = rowIdsKey(items);
  const [state, setState] = useState<{ key: string; items: readonly { id: string }[]; selected: ReadonlySet<string> }>(
    () => ({ key, items, selected: new Set<string>() }),
  );

  // Pruned while rendering, not in an effect: the bar never shows a count that includes hidden rows.
  // Only a change of the ids shown updates the state, so a page that rebuilds its rows on every render
  // settles after one extra render instead of rendering without end.
  let current = state;
  if (state.key !== key) {
    current = { key, items, selected: pruneSelection(state.selected, items) };
    setState(current);
  }
  const selectedIds = current.selected;

  const toggle = useCallback((id: string) => {
    setState((prev) => {
      const next = new Set(prev.selected);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return { ...prev, selected: next };
    });
  }, []);

  const toggleAll = useCallback(() => {
    setState((prev) => {
      if (allSelected(prev.selected, prev.items)) return { ...prev, selected: new Set<string>() };
      return { ...prev, selected: new Set(prev.items.map((item) => item.id)) };
    });
  }, []);

  const clear = useCallback(() => {
    setState((prev) => (prev.selected.size === 0 ? prev : { ...prev, selected: new Set<string>() }));
  }, []);

  return { selectedIds, toggle, toggleAll, clear, isAllSelected: allSelected(selectedIds, items) };
}
