import { act, fireEvent, render, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { pruneSelection, useRowSelection } from "./useRowSelection";

const rows = (...ids: string[]) => ids.map((id) => ({ id }));

describe("pruneSelection", () => {
  it.each([
    { name: "keeps the same set when every id is visible", selected: ["a", "b"], visible: ["a", "b", "c"], expected: ["a", "b"], same: true },
    { name: "drops ids that are no longer shown", selected: ["a", "b"], visible: ["b", "c"], expected: ["b"], same: false },
    { name: "empties when nothing is shown", selected: ["a"], visible: [], expected: [], same: false },
    { name: "keeps an empty selection as it is", selected: [], visible: ["a"], expected: [], same: true },
  ])("$name", ({ selected, visible, expected, same }) => {
    const before = new Set(selected);
    const after = pruneSelection(before, rows(...visible));
    expect([...after]).toEqual(expected);
    expect(after === before).toBe(same);
  });
});

describe("useRowSelection", () => {
  it("follows the visible rows: a search that hides a selected row drops it", () => {
    const { result, rerender } = renderHook(({ items }) => useRowSelection(items), { initialProps: { items: rows("a", "b", "c") } });
    act(() => result.current.toggle("a"));
    act(() => result.current.toggle("b"));
    expect([...result.current.selectedIds]).toEqual(["a", "b"]);

    rerender({ items: rows("b", "c") });
    expect([...result.current.selectedIds]).toEqual(["b"]);

    // Showing the hidden row again does not bring its selection back.
    rerender({ items: rows("a", "b", "c") });
    expect([...result.current.selectedIds]).toEqual(["b"]);
  });

  it("keeps the selection object when the rows change but all selected stay visible", () => {
    const { result, rerender } = renderHook(({ items }) => useRowSelection(items), { initialProps: { items: rows("a", "b") } });
    act(() => result.current.toggle("a"));
    const before = result.current.selectedIds;
    rerender({ items: rows("a", "b", "z") });
    expect(result.current.selectedIds).toBe(before);
  });

  it("toggleAll selects every visible row from a partial selection, then empties it", () => {
    const { result } = renderHook(() => useRowSelection(rowsABC));
    act(() => result.current.toggle("b"));
    expect(result.current.isAllSelected).toBe(false);
    act(() => result.current.toggleAll());
    expect([...result.current.selectedIds].sort()).toEqual(["a", "b", "c"]);
    expect(result.current.isAllSelected).toBe(true);
    act(() => result.current.toggleAll());
    expect(result.current.selectedIds.size).toBe(0);
  });

  it("toggleAll on an empty list leaves the selection empty and not all-selected", () => {
    const empty: { id: string }[] = [];
    const { result } = renderHook(() => useRowSelection(empty));
    act(() => result.current.toggleAll());
    expect(result.current.selectedIds.size).toBe(0);
    expect(result.current.isAllSelected).toBe(false);
  });

  it("toggle deselects a selected id and clear empties everything", () => {
    const { result } = renderHook(() => useRowSelection(rowsABC));
    act(() => result.current.toggle("a"));
    act(() => result.current.toggle("c"));
    act(() => result.current.toggle("a"));
    expect([...result.current.selectedIds]).toEqual(["c"]);
    act(() => result.current.clear());
    expect(result.current.selectedIds.size).toBe(0);
  });
});

const rowsABC = rows("a", "b", "c");

describe("useRowSelection on a page that rebuilds its rows at every render", () => {
  function RebuildingList({ ids }: { ids: string[] }) {
    // A new array of new row objects at every render, as a page hook that sorts on the fly hands over.
    const items = ids.map((id) => ({ id }));
    const selection = useRowSelection(items);
    return (
      <div>
        <span data-testid="count">{selection.selectedIds.size}</span>
        {items.map((item) => (
          <button key={item.id} onClick={() => selection.toggle(item.id)}>
            {item.id}
          </button>
        ))}
      </div>
    );
  }

  it("renders, ticks rows and follows a narrower list without a render loop", () => {
    const view = render(<RebuildingList ids={["a", "b", "c"]} />);
    fireEvent.click(view.getByText("a"));
    fireEvent.click(view.getByText("c"));
    expect(view.getByTestId("count").textContent).toBe("2");
    view.rerender(<RebuildingList ids={["a", "b"]} />);
    expect(view.getByTestId("count").textContent).toBe("1");
    view.rerender(<RebuildingList ids={["a", "b"]} />);
    expect(view.getByTestId("count").textContent).toBe("1");
  });
});
