import { PanelLeft } from "lucide-react";
import { useMemo, type ReactNode } from "react";
import { Button } from "../widgets/button";
import { TooltipProvider } from "../widgets/tooltip";
import { AppSidebar } from "./AppSidebar";
import { SidebarProvider, useSidebar } from "./sidebarContext";

export interface AppLayoutProps {
  children?: ReactNode;
  banner?: ReactNode;
}

function SidebarToggle() {
  const { toggleSidebar } = useSidebar();
  return (
    <Button
      variant="ghost"
      size="icon"
      aria-label="Toggle Sidebar"
      className="h-7 w-7 text-muted-foreground hover:bg-accent hover:text-foreground"
      onClick={toggleSidebar}
    >
      <PanelLeft />
    </Button>
  );
}

// The frame of every page of the main shell. It sits outside the route tree, so the sidebar keeps
// its state across route changes and when the pages are rebuilt for another data file.
export function AppLayout({ children, banner }: AppLayoutProps) {
  // The sidebar takes no props: a new page or banner does not render it again.
  const sidebar = useMemo(() => <AppSidebar />, []);
  return (
    <SidebarProvider>
      <TooltipProvider delayDuration={0}>
        <div className="flex w-full">
          <div className="flex h-[calc(100svh-38px)] w-full bg-background">
            {sidebar}
            <div className="flex min-w-0 flex-1 flex-col">
              <header className="print-hidden sticky top-0 z-10 flex h-14 shrink-0 items-center border-b border-border/50 bg-card/50 px-5 backdrop-blur-[4px] sm:px-6 lg:px-8">
                <SidebarToggle />
              </header>
              {banner ? <div className="w-full">{banner}</div> : null}
              {/* The bottom space is as tall as the toast area, so a page scrolled to its end never leaves
                  its last buttons under a toast. */}
              <main className="min-h-0 flex-1 overflow-auto px-5 pt-6 pb-[var(--toast-area-height)] sm:px-6 lg:px-8 lg:pt-7 xl:px-10 xl:pt-8">
                {children}
              </main>
            </div>
          </div>
        </div>
      </TooltipProvider>
    </SidebarProvider>
  );
}
