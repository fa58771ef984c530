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

// The pages are rebuilt only when another data file becomes the open one. A snapshot without a
// path changes nothing, and neither does a failure: a refused save names the configured file
// (which another program may have re-pointed) while this page still works on its own document,
// and rebuilding would throw away whatever the open form holds.
export function nextRememberedPath(
  remembered: string | null,
  snapshot: Pick<WorkspaceSnapshot, "currentDbPath" | "status"> | null,
): { remembered: string | null; rebuild: boolean } {
  const path = snapshot?.currentDbPath;
  if (snapshot?.status !== "ok") return { remembered, rebuild: false };
  if (typeof path === "string" && path !== "" && path !== remembered) return { remembered: path, rebuild: true };
  return { remembered, rebuild: false };
}
