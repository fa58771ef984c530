import { Portal, Toast as ToastPrimitive } from "radix-ui";
import { X } from "lucide-react";
import { cn } from "../widgets/cn";
import { usePointerOver } from "./usePointerOver";
import { useToasts } from "./useToasts";

// A toast closes itself after 5 s; the primitive pauses that time while the focus is inside the
// area or the window is not focused, and moves the focus here on F8.
//
// A toast never stands between the pointer and the page: it takes no pointer input but its close
// cross, so a click where it lies reaches the control beneath, and a pointer resting on it does
// not hold it. While the pointer is over it, it fades to let that control be seen, and its cross
// shows.
const TOAST_DURATION_MS = 5000;

// Radix pauses a toast's time while the pointer moves inside the area; the cross is the only part
// that the pointer can reach, and resting on it must not hold the toast either.
function keepPointerToItself(element: HTMLElement | null) {
  element?.addEventListener("pointermove", (event) => event.stopPropagation());
}

export function ToastArea() {
  const { toasts, dismiss } = useToasts();
  const pointer = usePointerOver();
  return (
    <ToastPrimitive.Provider duration={TOAST_DURATION_MS} swipeDirection="right" swipeThreshold={50}>
      {toasts.map((entry) => (
        <ToastPrimitive.Root
          key={entry.id}
          ref={pointer.ref}
          open={entry.open}
          onOpenChange={(open) => {
            if (!open) dismiss(entry.id);
          }}
          data-variant={entry.variant ?? "default"}
          data-pointer-over={pointer.over ? "" : undefined}
          className="group pointer-events-none relative w-full anim-toast"
        >
          <div
            className={cn(
              "flex w-full items-center justify-between space-x-4 overflow-hidden rounded-md border p-6 pr-8 shadow-lg transition-opacity duration-150 group-data-[pointer-over]:opacity-15",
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
          </div>
          <ToastPrimitive.Close
            ref={keepPointerToItself}
            aria-label="Close"
            className={cn(
              "pointer-events-none absolute right-2 top-2 rounded-md border bg-background p-1 text-foreground/70 opacity-0 shadow-sm transition-opacity hover:text-foreground",
              "focus:pointer-events-auto focus:opacity-100 focus:outline-none focus:ring-2 focus:ring-ring",
              "group-data-[pointer-over]:pointer-events-auto group-data-[pointer-over]:opacity-100",
            )}
          >
            <X className="h-4 w-4" />
          </ToastPrimitive.Close>
        </ToastPrimitive.Root>
      ))}
      <Portal.Root>
        <ToastPrimitive.Viewport className="pointer-events-none fixed bottom-0 right-0 z-[99999] flex max-h-screen w-full flex-col-reverse p-4 md:max-w-[420px]" />
      </Portal.Root>
    </ToastPrimitive.Provider>
  );
}
