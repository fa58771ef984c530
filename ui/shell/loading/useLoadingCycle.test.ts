import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadingWordKeys, useLoadingCycle } from "./useLoadingCycle";

describe("useLoadingCycle", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("grows the dots every 400 ms and empties them after three", () => {
    const { result } = renderHook(() => useLoadingCycle());
    const seen = [result.current.dots];
    for (let i = 0; i < 5; i += 1) {
      act(() => vi.advanceTimersByTime(400));
      seen.push(result.current.dots);
    }
    expect(seen).toEqual(["", ".", "..", "...", "", "."]);
  });

  it("hides the word at 3,000 ms and shows the next one at 3,300 ms", () => {
    const { result } = renderHook(() => useLoadingCycle());
    act(() => vi.advanceTimersByTime(2999));
    expect(result.current).toMatchObject({ wordIndex: 0, wordVisible: true });
    act(() => vi.advanceTimersByTime(1));
    expect(result.current).toMatchObject({ wordIndex: 0, wordVisible: false });
    act(() => vi.advanceTimersByTime(299));
    expect(result.current.wordVisible).toBe(false);
    act(() => vi.advanceTimersByTime(1));
    expect(result.current).toMatchObject({ wordIndex: 1, wordVisible: true });
  });

  it("comes back to the first word after the sixth", () => {
    const { result } = renderHook(() => useLoadingCycle());
    act(() => vi.advanceTimersByTime(3000 * 5 + 300));
    expect(loadingWordKeys[result.current.wordIndex]).toBe("loading.almostReady");
    act(() => vi.advanceTimersByTime(3000));
    expect(result.current.wordIndex).toBe(0);
  });

  it("stops every timer when removed, also in the middle of a word change", () => {
    const { unmount } = renderHook(() => useLoadingCycle());
    act(() => vi.advanceTimersByTime(3100));
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
