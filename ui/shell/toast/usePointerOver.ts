import { useCallback, useEffect, useRef, useState } from "react";

// Whether the pointer lies over the element given to `ref`, found from where the pointer moves on
// the page, since the element itself takes no pointer input; an element that appears under a
// resting pointer counts as under it.
export function usePointerOver(): { ref: (element: HTMLElement | null) => void; over: boolean } {
  const element = useRef<HTMLElement | null>(null);
  const last = useRef<{ x: number; y: number } | null>(null);
  const [over, setOver] = useState(false);

  const check = useCallback(() => {
    const target = element.current;
    const at = last.current;
    if (!target || !at) return setOver(false);
    const r = target.getBoundingClientRect();
    setOver(at.x >= r.left && at.x <= r.right && at.y >= r.top && at.y <= r.bottom);
  }, []);

  const ref = useCallback(
    (next: HTMLElement | null) => {
      element.current = next;
      check();
    },
    [check],
  );

  useEffect(() => {
    const onMove = (event: PointerEvent) => {
      last.current = { x: event.clientX, y: event.clientY };
      check();
    };
    const onLeave = () => {
      last.current = null;
      setOver(false);
    };
    document.addEventListener("pointermove", onMove, { capture: true, passive: true });
    document.documentElement.addEventListener("pointerleave", onLeave);
    return () => {
      document.removeEventListener("pointermove", onMove, { capture: true });
      document.documentElement.removeEventListener("pointerleave", onLeave);
    };
  }, [check]);

  return { ref, over };
}
