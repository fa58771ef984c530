import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TOAST_REMOVE_DELAY_MS, dismiss, getToasts, subscribeToasts, toast } from "./toastStore";

describe("toast list", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    dismiss();
    vi.runAllTimers();
    vi.useRealTimers();
  });

  it("keeps only the newest toast and gives each a fresh text id", () => {
    const first = toast({ title: "Uno" });
    const second = toast({ title: "Dos", variant: "destructive" });
    expect(second.id).not.toBe(first.id);
    expect(Number(second.id)).toBe(Number(first.id) + 1);
    expect(getToasts()).toEqual([{ id: second.id, open: true, title: "Dos", variant: "destructive" }]);
  });

  it("closes on dismiss and drops the toast after the leaving delay, with one timer per toast", () => {
    const handle = toast({ title: "Guardado" });
    handle.dismiss();
    handle.dismiss();
    expect(getToasts()[0]).toMatchObject({ id: handle.id, open: false });
    vi.advanceTimersByTime(TOAST_REMOVE_DELAY_MS - 1);
    expect(getToasts()).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(getToasts()).toEqual([]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("update merges new values into its own toast only", () => {
    const handle = toast({ title: "Procesando", description: "1" });
    handle.update({ description: "2" });
    expect(getToasts()[0]).toMatchObject({ title: "Procesando", description: "2", open: true });
  });

  it("dismiss without an id closes every toast and notifies listeners", () => {
    const listener = vi.fn();
    const unsubscribe = subscribeToasts(listener);
    toast({ title: "A" });
    dismiss();
    unsubscribe();
    toast({ title: "B" });
    expect(listener).toHaveBeenCalledTimes(2);
  });
});
