import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from "react";

export interface SidebarContextValue {
  open: boolean;
  state: "expanded" | "collapsed";
  toggleSidebar: () => void;
}

const SidebarContext = createContext<SidebarContextValue | null>(null);

// Ctrl+B or Cmd+B with the lower-case letter only: with Shift or Caps Lock the key is "B" and is
// left alone. It works from inside text fields too.
export function isSidebarShortcut(event: Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey">): boolean {
  return event.key === "b" && (event.ctrlKey || event.metaKey);
}

// Expanded at every mount: nothing remembers the state of an earlier mount or an earlier run.
export function SidebarProvider({ children }: { children?: ReactNode }) {
  const [open, setOpen] = useState(true);
  const toggleSidebar = useCallback(() => setOpen((prev) => !prev), []);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isSidebarShortcut(event)) return;
      event.preventDefault();
      toggleSidebar();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [toggleSidebar]);

  const value = useMemo<SidebarContextValue>(
    () => ({ open, state: open ? "expanded" : "collapsed", toggleSidebar }),
    [open, toggleSidebar],
  );
  return <SidebarContext.Provider value={value}>{children}</SidebarContext.Provider>;
}

export function useSidebar(): SidebarContextValue {
  const value = useContext(SidebarContext);
  if (!value) throw new Error("useSidebar must be used inside SidebarProvider");
  return value;
}
