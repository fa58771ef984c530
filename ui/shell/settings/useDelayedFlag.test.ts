import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useDelayedFlag } from "./useDelayedFlag";

describe("useDelayedFlag", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const mount = (flag: boolean, delay?: number) =>
    renderHook(({ flag, delay }) => useDelayedFlag(flag, delay), { initialProps: { flag, delay } });

  it("never turns true for a flag that drops before the delay", () => {
    const hook = mount(true);
    act(() => vi.advanceTimersByTime(299));
    expect(hook.result.current).toBe(false);
    hook.rerender({ flag: false, delay: undefined });
    act(() => vi.advanceTimersByTime(1000));
    expect(hook.result.current).toBe(false);
  });

  it("turns true after the full default delay and false at once when the flag drops", () => {
    const hook = mount(true);
    act(() => vi.advanceTimersByTime(300));
    expect(hook.result.current).toBe(true);
    hook.rerender({ flag: false, delay: undefined });
    expect(hook.result.current).toBe(false);
  });

  it("is false in the very render in which the flag drops", () => {
    const seen: Array<{ flag: boolean; delayed: boolean }> = [];
    const hook = renderHook(({ flag }) => {
      const delayed = useDelayedFlag(flag);
      seen.push({ flag, delayed });
      return delayed;
    }, { initialProps: { flag: true } });
    act(() => vi.advanceTimersByTime(300));
    seen.length = 0;
    hook.rerender({ flag: false });
    expect(seen.length).toBeGreaterThan(0);
    expect(seen.every((render) => !render.delayed)).toBe(true);
  });

  it("restarts the full delay when the flag turns false and true again", () => {
    const hook = mount(true);
    act(() => vi.advanceTimersByTime(200));
    hook.rerender({ flag: false, delay: undefined });
    hook.rerender({ flag: true, delay: undefined });
    act(() => vi.advanceTimersByTime(200));
    expect(hook.result.current).toBe(false);
    act(() => vi.advanceTimersByTime(100));
    expect(hook.result.current).toBe(true);
  });

  it("keeps a true result when only the delay changes, and restarts a pending one", () => {
    const hook = mount(true, 100);
    act(() => vi.advanceTimersByTime(100));
    hook.rerender({ flag: true, delay: 500 });
    expect(hook.result.current).toBe(true);

    const pending = mount(true, 100);
    act(() => vi.advanceTimersByTime(50));
    pending.rerender({ flag: true, delay: 500 });
    act(() => vi.advanceTimersByTime(450));
    expect(pending.result.current).toBe(false);
    act(() => vi.advanceTimersByTime(50));
    expect(pending.result.current).toBe(true);
  });

  it("cancels its timer when the component goes away", () => {
    const hook = mount(true);
    hook.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
