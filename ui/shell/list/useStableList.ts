import { useRef } from "react";

// A page hook reads its list afresh at every render, often as a new array of the same records;
// this answers the previous array while the records are the same, so what is derived from the list
// (and the row selection over it) is worked out again only when a record changes.
export function useStableList<T>(list: readonly T[]): readonly T[] {
  const previous = useRef(list);
  const last = previous.current;
  if (last !== list && (last.length !== list.length || list.some((item, index) => item !== last[index]))) {
    previous.current = list;
  }
  return previous.current;
}
