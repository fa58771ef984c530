import type { WorkspaceSnapshot } from "../data/workspace/types";

// The first-run setup stands in front of the main shell until it has completed in this page's
// life, unless an open data file and a stored completion already let the user straight in.
export function showsFirstRun(state: {
  firstRunCompleted: boolean;
  snapshot: Pick<WorkspaceSnapshot, "status"> | null;
  onboardingCompleted: boolean;
}): boolean {
  if (state.firstRunCompleted) return false;
  return !state.snapshot || state.snapshot.status !== "ok" || !state.onboardingCompleted;
}

// The pages are rebuilt only when another data file becomes the open one; a snapshot without a
// path (a failed open) changes nothing, so coming back to the remembered file rebuilds nothing.
export function nextRememberedPath(
  remembered: string | null,
  snapshot: Pick<WorkspaceSnapshot, "currentDbPath"> | null,
): { remembered: string | null; rebuild: boolean } {
  const path = snapshot?.currentDbPath;
  if (typeof path === "string" && path !== "" && path !== remembered) return { remembered: path, rebuild: true };
  return { remembered, rebuild: false };
}
