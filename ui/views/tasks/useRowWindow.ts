import { useLayoutEffect, useState, type RefObject } from "react";

export interface RowWindow {
  start: number; // first row drawn
  end: number; // one past the last row drawn
}

const overscan = 12;
// Drawn when the page cannot be measured (no layout, as in unit tests).
const fallbackRows = 60;

function scrollParent(node: HTMLElement | null): HTMLElement | null {
  for (let el = node?.parentElement ?? null; el; el = el.parentElement) {
    const style = getComputedStyle(el);
    if (/(auto|scroll)/.test(style.overflowY)) return el;
  }
  return null;
}

export function windowFor(bodyTop: number, viewportHeight: number, rowHeight: number, count: number): RowWindow {
  if (viewportHeight <= 0) return { start: 0, end: Math.min(count, fallbackRows) };
  const first = Math.floor(-bodyTop / rowHeight) - overscan;
  const last = Math.ceil((viewportHeight - bodyTop) / rowHeight) + overscan;
  const start = Math.max(0, Math.min(count, first));
  const end = Math.max(start, Math.min(count, last));
  return { start, end };
}

// Which rows of a long list of equal-height rows lie in (or near) the visible part of the page's
// scrolling area. Only those are drawn; the others are stood in for by empty space of their
// height, so the scroll bar and the positions stay those of the whole list.
export function useRowWindow(bodyRef: RefObject<HTMLElement | null>, rowHeight: number, count: number): RowWindow {
  const [range, setRange] = useState<RowWindow>(() => ({ start: 0, end: Math.min(count, fallbackRows) }));

  useLayoutEffect(() => {
    const body = bodyRef.current;
    if (!body) return;
    const scroller = scrollParent(body);
    let frame = 0;
    const measure = () => {
      frame = 0;
      const viewTop = scroller ? scroller.getBoundingClientRect().top : 0;
      const viewHeight = scroller ? scroller.clientHeight : window.innerHeight;
      const bodyTop = body.getBoundingClientRect().top - viewTop;
      const next = windowFor(bodyTop, viewHeight, rowHeight, count);
      setRange((prev) => (prev.start === next.start && prev.end === next.end ? prev : next));
    };
    const schedule = () => {
      if (frame === 0) frame = requestAnimationFrame(measure);
    };
    measure();
    const target: HTMLElement | Window = scroller ?? window;
    target.addEventListener("scroll", schedule, { passive: true });
    window.addEventListener("resize", schedule);
    const observer = typeof ResizeObserver === "function" ? new ResizeObserver(schedule) : null;
    if (scroller) observer?.observe(scroller);
    return () => {
      if (frame !== 0) cancelAnimationFrame(frame);
      target.removeEventListener("scroll", schedule);
      window.removeEventListener("resize", schedule);
      observer?.disconnect();
    };
  }, [bodyRef, rowHeight, count]);

  return { start: Math.min(range.start, count), end: Math.min(range.end, count) };
}
