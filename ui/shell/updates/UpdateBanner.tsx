import type { UpdateState } from "./updateState";

export function UpdateBanner(_props: { updater: UpdateState }) {
  return null;
}
