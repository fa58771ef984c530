import { useCallback, useLayoutEffect, useRef, useState } from "react";

// Only the rows near the visible part of the page are drawn, so a table of thousands of
// projects opens, filters and reorders without drawing every row. Rows are of one height (one
// line each), measured on the first drawn row; the rest of the table is held open by spacers.
const overscan = 12;
const firstGuess = 57;

function scrollParent(element: HTMLElement | null): HTMLElement | null {
  for (let node = element?.parentElement ?? null; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === "auto" || overflow === "scroll") return node;
  }
  return null;
}

export interface RowWindow {
  start: number;
  end: number;
  rowHeight: number;
  bodyRef: (element: HTMLTableSectionElement | null) => void;
}

export function useRowWindow(count: number): RowWindow {
  const [body, setBody] = useState<HTMLTableSectionElement | null>(null);
  const [range, setRange] = useState({ start: 0, end: Math.min(count, 40), rowHeight: firstGuess });
  const latest = useRef({ count, range });
  latest.current = { count, range };

  const update = useCallback(() => {
    if (!body) return;
    const { count: total, range: current } = latest.current;
    const firstRow = body.querySelector<HTMLElement>("tr[data-testid]");
    const measured = firstRow?.getBoundingClientRect().height;
    const rowHeight = measured && measured > 0 ? measured : current.rowHeight;
    const top = body.getBoundingClientRect().top;
    const scroller = scrollParent(body);
    const viewTop = scroller ? scroller.getBoundingClientRect().top : 0;
    const viewBottom = scroller ? scroller.getBoundingClientRect().bottom : window.innerHeight;
    const start = Math.max(0, Math.floor((viewTop - top) / rowHeight) - overscan);
    const end = Math.min(total, Math.max(start, Math.ceil((viewBottom - top) / rowHeight) + overscan));
    if (start !== current.start || end !== current.end || Math.abs(rowHeight - current.rowHeight) > 0.5) {
      setRange({ start, end, rowHeight });
    }
  }, [body]);

  useLayoutEffect(() => {
    update();
  });

  useLayoutEffect(() => {
    if (!body) return;
    const scroller = scrollParent(body);
    const target: HTMLElement | Window = scroller ?? window;
    target.addEventListener("scroll", update, { passive: true });
    window.addEventListener("resize", update);
    return () => {
      target.removeEventListener("scroll", update);
      window.removeEventListener("resize", update);
    };
  }, [body, update]);

  const end = Math.min(range.end, count);
  const start = Math.min(range.start, end);
  return { start, end, rowHeight: range.rowHeight, bodyRef: setBody };
}
