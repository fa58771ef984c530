import { describe, expect, it } from "vitest";
import { line } from "../../data/testing/records";
import type { BudgetLine } from "../../data/workspace/types";
import { draftFromLine, followLines, newSaveTrack, type BudgetLineDraft, type SaveTrack } from "./budgetDrafts";

const stored = (quantity: number, unitPrice: number, stamp: string): BudgetLine =>
  line("l1", "p1", 1, { concept: "Velas", quantity, unitPrice, updatedAt: stamp });
const typed = (quantity: string, unitPrice: string): BudgetLineDraft => ({ id: "l1", concept: "Velas", quantity, unitPrice, notes: "" });
const track = (running: number, sent: BudgetLineDraft | null): Map<string, SaveTrack<BudgetLineDraft>> =>
  new Map([["l1", { running, sent }]]);

describe("followLines", () => {
  // The line was saved with quantity 1 (stamp t1); the stored record now moves to t2.
  const before = [stored(1, 0, "t1")];
  const after = [stored(2, 0, "t2")];
  it.each([
    // An earlier answer comes in while the user's next save is still running: what is on
    // screen is newer than that answer and stays, though it equals what was sent.
    ["a save still running", typed("2", "12.5"), track(1, typed("2", "0.00")), typed("2", "12.5")],
    ["a save still running, nothing typed since", typed("2", "0.00"), track(1, typed("2", "0.00")), typed("2", "0.00")],
    // The last answer is in: typing since it was sent stays; otherwise the stored values show.
    ["typed since the last save", typed("2", "12.5"), track(0, typed("2", "0.00")), typed("2", "12.5")],
    ["nothing typed since the last save", typed("2", "0.00"), track(0, typed("2", "0.00")), draftFromLine(after[0])],
    ["a change from elsewhere", typed("1.00", "0.00"), new Map(), draftFromLine(after[0])],
  ])("%s", (_case, kept, tracks, shown) => {
    expect(followLines([kept], before, after, tracks)).toEqual([shown]);
  });

  it("keeps what is typed into a line whose record did not change, and adds new lines as stored", () => {
    const added = line("l2", "p1", 2, { concept: "Casco", quantity: 3, unitPrice: 19.99 });
    const drafts = followLines([typed("2", "1")], before, [before[0], added], new Map([["l1", newSaveTrack()]]));
    expect(drafts).toEqual([typed("2", "1"), draftFromLine(added)]);
  });
});
