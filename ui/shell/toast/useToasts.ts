import { useSyncExternalStore } from "react";
import { dismiss, getToasts, subscribeToasts, toast } from "./toastStore";

export { toast, dismiss };
export type { ToastEntry, ToastHandle, ToastInput, ToastVariant } from "./toastStore";

export function useToasts() {
  const toasts = useSyncExternalStore(subscribeToasts, getToasts, getToasts);
  return { toasts, toast, dismiss };
}
