import { Portal, Toast as ToastPrimitive } from "radix-ui";
import { X } from "lucide-react";
import { cn } from "../widgets/cn";
import { useToasts } from "./useToasts";

// A toast closes itself after 5 s; the primitive pauses that time while the pointer is over the
// area, the focus is inside it or the window is not focused, and moves the focus here on F8.
const TOAST_DURATION_MS = 5000;

export function ToastArea() {
  const { toasts, dismiss } = useToasts();
  return (
    <ToastPrimitive.Provider duration={TOAST_DURATION_MS} swipeDirection="right" swipeThreshold={50}>
      {toasts.map((entry) => (
        <ToastPrimitive.Root
          key={entry.id}
          open={entry.open}
          onOpenChange={(open) => {
            if (!open) dismiss(entry.id);
          }}
          data-variant={entry.variant ?? "default"}
          className={cn(
            "group pointer-events-auto relative flex w-full items-center justify-between space-x-4 overflow-hidden rounded-md border p-6 pr-8 shadow-lg anim-toast",
            entry.variant === "destructive"
              ? "border-destructive bg-destructive text-destructive-foreground"
              : "border bg-background text-foreground",
          )}
        >
          <div className="grid min-w-0 gap-1 [overflow-wrap:anywhere]">
            {entry.title ? <ToastPrimitive.Title className="text-sm font-semibold">{entry.title}</ToastPrimitive.Title> : null}
            {entry.description ? (
              <ToastPrimitive.Description className="text-sm opacity-90">{entry.description}</ToastPrimitive.Description>
            ) : null}
          </div>
          <ToastPrimitive.Close
            aria-label="Close"
            className={cn(
              "absolute right-2 top-2 rounded-md p-1 opacity-0 transition-opacity focus:opacity-100 focus:outline-none focus:ring-2 group-hover:opacity-100",
              entry.variant === "destructive" ? "text-red-300 hover:text-red-50 focus:ring-red-400" : "text-foreground/50 hover:text-foreground",
            )}
          >
            <X className="h-4 w-4" />
          </ToastPrimitive.Close>
        </ToastPrimitive.Root>
      ))}
      <Portal.Root>
        <ToastPrimitive.Viewport className="fixed bottom-0 right-0 z-[99999] flex max-h-screen w-full flex-col-reverse p-4 md:max-w-[420px]" />
      </Portal.Root>
    </ToastPrimitive.Provider>
  );
}
