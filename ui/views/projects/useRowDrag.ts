import { useCallback, useEffect, useRef, type PointerEvent as ReactPointerEvent } from "react";

// Hand ordering by dragging a row's grip. The rows move by CSS transforms while the pointer
// moves, so a drag over thousands of rows re-renders nothing until the drop; the drop target is
// the row whose centre lies nearest the dragged row's centre, wherever the pointer is.
const startDistance = 6;

interface DragState {
  pointerId: number;
  id: string;
  from: number;
  startX: number;
  startY: number;
  started: boolean;
  centres: number[];
  height: number;
  target: number;
  shifted: Set<number>;
  scroller: HTMLElement | null;
  startScroll: number;
  lastY: number;
}

function scrollParent(element: HTMLElement | null): HTMLElement | null {
  for (let node = element?.parentElement ?? null; node; node = node.parentElement) {
    const style = getComputedStyle(node);
    if (/(auto|scroll)/.test(style.overflowY) && node.scrollHeight > node.clientHeight) return node;
  }
  return (document.scrollingElement as HTMLElement | null) ?? null;
}

function nearestIndex(centres: readonly number[], centre: number): number {
  let lo = 0;
  let hi = centres.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (centres[mid] < centre) lo = mid + 1;
    else hi = mid;
  }
  if (lo > 0 && Math.abs(centres[lo - 1] - centre) <= Math.abs(centres[lo] - centre)) return lo - 1;
  return lo;
}

export interface RowDrag {
  // Registers the row element of an id (a ref callback).
  rowRef: (id: string) => (element: HTMLTableRowElement | null) => void;
  // To be put on the grip handle.
  onHandlePointerDown: (id: string, event: ReactPointerEvent) => void;
  // True for a short while after a drop, so the click that ends a drag opens nothing.
  justDropped: () => boolean;
}

export function useRowDrag(
  enabled: boolean,
  order: () => readonly string[],
  onDrop: (id: string, from: number, to: number) => void,
): RowDrag {
  const rows = useRef(new Map<string, HTMLTableRowElement>());
  const state = useRef<DragState | null>(null);
  const droppedAt = useRef(0);
  const live = useRef({ enabled, order, onDrop });
  live.current = { enabled, order, onDrop };

  const rowAt = (ids: readonly string[], index: number) => rows.current.get(ids[index]);

  const finish = useCallback((commit: boolean) => {
    const drag = state.current;
    state.current = null;
    window.removeEventListener("pointermove", onMove);
    window.removeEventListener("pointerup", onUp);
    window.removeEventListener("pointercancel", onCancel);
    window.removeEventListener("scroll", onScroll, true);
    if (!drag?.started) return;
    droppedAt.current = performance.now();
    document.body.style.removeProperty("user-select");
    const ids = live.current.order();
    for (const id of ids) {
      const row = rows.current.get(id);
      if (!row) continue;
      row.style.transition = "none";
      row.style.removeProperty("transform");
      row.removeAttribute("data-dragging");
    }
    requestAnimationFrame(() => {
      for (const row of rows.current.values()) row.style.removeProperty("transition");
    });
    if (commit && drag.target !== drag.from) live.current.onDrop(drag.id, drag.from, drag.target);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  function update(drag: DragState) {
    const ids = live.current.order();
    const scrolled = (drag.scroller?.scrollTop ?? 0) - drag.startScroll;
    const dy = drag.lastY - drag.startY + scrolled;
    const dragged = rowAt(ids, drag.from);
    if (dragged) dragged.style.transform = `translate3d(0, ${dy}px, 0)`;
    const target = nearestIndex(drag.centres, drag.centres[drag.from] + dy);
    if (target === drag.target) return;
    drag.target = target;
    const [lo, hi] = target > drag.from ? [drag.from + 1, target] : [target, drag.from - 1];
    const shift = target > drag.from ? -drag.height : drag.height;
    for (const index of [...drag.shifted]) {
      if (index >= lo && index <= hi) continue;
      rowAt(ids, index)?.style.removeProperty("transform");
      drag.shifted.delete(index);
    }
    for (let index = lo; index <= hi; index += 1) {
      rowAt(ids, index)?.style.setProperty("transform", `translate3d(0, ${shift}px, 0)`);
      drag.shifted.add(index);
    }
  }

  function begin(drag: DragState) {
    const ids = live.current.order();
    const dragged = rowAt(ids, drag.from);
    const rect = dragged?.getBoundingClientRect();
    drag.height = rect?.height ?? 0;
    // Rows are of one height, and only those near the view are drawn: the centres of the others
    // follow from the dragged row's place.
    const centre = rect ? rect.top + rect.height / 2 : 0;
    drag.centres = ids.map((_, index) => centre + (index - drag.from) * drag.height);
    drag.scroller = scrollParent(dragged ?? null);
    drag.startScroll = drag.scroller?.scrollTop ?? 0;
    drag.started = true;
    dragged?.setAttribute("data-dragging", "true");
    document.body.style.userSelect = "none";
  }

  function onMove(event: PointerEvent) {
    const drag = state.current;
    if (!drag || event.pointerId !== drag.pointerId) return;
    drag.lastY = event.clientY;
    if (!drag.started) {
      if (Math.hypot(event.clientX - drag.startX, event.clientY - drag.startY) < startDistance) return;
      begin(drag);
    }
    event.preventDefault();
    update(drag);
  }

  function onScroll() {
    if (state.current?.started) update(state.current);
  }

  function onUp(event: PointerEvent) {
    if (state.current && event.pointerId === state.current.pointerId) finish(true);
  }

  function onCancel() {
    finish(false);
  }

  useEffect(() => () => finish(false), [finish]);

  const onHandlePointerDown = useCallback((id: string, event: ReactPointerEvent) => {
    if (!live.current.enabled || event.button !== 0 || !event.isPrimary || state.current) return;
    const from = live.current.order().indexOf(id);
    if (from < 0) return;
    event.preventDefault();
    state.current = {
      pointerId: event.pointerId,
      id,
      from,
      startX: event.clientX,
      startY: event.clientY,
      lastY: event.clientY,
      started: false,
      centres: [],
      height: 0,
      target: from,
      shifted: new Set(),
      scroller: null,
      startScroll: 0,
    };
    window.addEventListener("pointermove", onMove);
    window.addEventListener("pointerup", onUp);
    window.addEventListener("pointercancel", onCancel);
    window.addEventListener("scroll", onScroll, true);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const refs = useRef(new Map<string, (element: HTMLTableRowElement | null) => void>());
  const rowRef = useCallback((id: string) => {
    let ref = refs.current.get(id);
    if (!ref) {
      ref = (element) => {
        if (element) rows.current.set(id, element);
        else rows.current.delete(id);
      };
      refs.current.set(id, ref);
    }
    return ref;
  }, []);

  const justDropped = useCallback(() => performance.now() - droppedAt.current < 250, []);

  return { rowRef, onHandlePointerDown, justDropped };
}

// The rows after moving the one at `from` to `to`: moving down it lands after the target row,
// moving up before it.
export function moveItem<T>(list: readonly T[], from: number, to: number): T[] {
  const next = [...list];
  const [item] = next.splice(from, 1);
  next.splice(to, 0, item);
  return next;
}
