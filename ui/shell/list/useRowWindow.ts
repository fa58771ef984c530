import { useCallback, useLayoutEffect, useRef, useState } from "react";

// Only the rows near the visible part of the page's scrolling area are drawn, so a list of
// thousands of equal-height rows opens, filters and reorders without drawing every row. The rows
// not drawn are stood in for by empty space of their height, so the scroll bar and the positions
// stay those of the whole list.

export interface RowRange {
  start: number; // first row drawn
  end: number; // one past the last row drawn
}

export interface RowWindow extends RowRange {
  // The height the rows not drawn stand for.
  rowHeight: number;
  // To be put on the element holding the rows (a ref callback).
  bodyRef: (element: HTMLElement | null) => void;
}

const overscan = 12;
// Drawn when the page cannot be measured (no layout, as in unit tests).
const fallbackRows = 60;

// bodyTop: where the first row would be, relative to the top of the visible area.
export function rowRangeFor(bodyTop: number, viewHeight: number, rowHeight: number, count: number): RowRange {
  if (viewHeight <= 0 || rowHeight <= 0) return { start: 0, end: Math.min(count, fallbackRows) };
  const first = Math.floor(-bodyTop / rowHeight) - overscan;
  const last = Math.ceil((viewHeight - bodyTop) / rowHeight) + overscan;
  const start = Math.max(0, Math.min(count, first));
  const end = Math.max(start, Math.min(count, last));
  return { start, end };
}

function scrollParent(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const overflow = getComputedStyle(node).overflowY;
    if (overflow === "auto" || overflow === "scroll") return node;
  }
  return null;
}

// rowHeight is the height of every row; when the rows take the height of their content (one
// line each), measuredRow names a drawn row by a selector, and rowHeight is only the first guess
// until that row has been measured.
export function useRowWindow(count: number, rowHeight: number, measuredRow?: string): RowWindow {
  const [body, setBody] = useState<HTMLElement | null>(null);
  // The element that scrolls the list can change with the window's width (a panel that scrolls on
  // its own only on wide screens); its scrolling is listened to wherever it is at the time.
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  const [range, setRange] = useState(() => ({ start: 0, end: Math.min(count, fallbackRows), rowHeight }));
  const latest = useRef({ count, rowHeight, measuredRow, range });
  latest.current = { count, rowHeight, measuredRow, range };

  const update = useCallback(() => {
    if (!body) return;
    const { count: total, rowHeight: given, measuredRow: selector, range: current } = latest.current;
    let height = given;
    if (selector) {
      const measured = body.querySelector<HTMLElement>(selector)?.getBoundingClientRect().height;
      height = measured && measured > 0 ? measured : current.rowHeight;
    }
    const parent = scrollParent(body);
    setScroller(parent);
    const viewTop = parent ? parent.getBoundingClientRect().top : 0;
    const viewHeight = parent ? parent.clientHeight : window.innerHeight;
    const next = rowRangeFor(body.getBoundingClientRect().top - viewTop, viewHeight, height, total);
    if (next.start !== current.start || next.end !== current.end || Math.abs(height - current.rowHeight) > 0.5) {
      setRange({ ...next, rowHeight: height });
    }
  }, [body]);

  // After every render: the count, the rows' height or the place of the list may have changed.
  useLayoutEffect(() => {
    update();
  });

  useLayoutEffect(() => {
    if (!body) return;
    const target: HTMLElement | Window = scroller ?? window;
    target.addEventListener("scroll", update, { passive: true });
    window.addEventListener("resize", update);
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(update) : null;
    if (scroller) observer?.observe(scroller);
    return () => {
      target.removeEventListener("scroll", update);
      window.removeEventListener("resize", update);
      observer?.disconnect();
    };
  }, [body, scroller, update]);

  const end = Math.min(range.end, count);
  const start = Math.min(range.start, end);
  return { start, end, rowHeight: range.rowHeight, bodyRef: setBody };
}
