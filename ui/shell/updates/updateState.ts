import { useSyncExternalStore } from "react";

// The update state the root reads for its banner slot. Until a release feed is wired in there is
// never an update to offer, and the check settles at once.
export interface UpdateState {
  available: boolean;
}

const idleState: UpdateState = { available: false };

export async function checkForUpdates(): Promise<void> {}

export function useUpdateState(): UpdateState {
  return useSyncExternalStore(
    () => () => undefined,
    () => idleState,
    () => idleState,
  );
}
