import { Link, useLocation } from "react-router";
import { useApp } from "../../data/settings/appContext";
import { navItems } from "../../data/text/navigation";
import { wordmarkPath, wordmarkViewBox } from "../../icons/wordmark";
import { cn } from "../widgets/cn";
import { Tooltip, TooltipContent, TooltipTrigger } from "../widgets/tooltip";
import { isNavItemActive } from "./isNavItemActive";
import { useSidebar } from "./sidebarContext";
import { useAppVersion } from "./useAppVersion";

const widthClass = { expanded: "w-64", collapsed: "w-12" } as const;

export function AppSidebar() {
  const { t, resolvedTheme } = useApp();
  const { state } = useSidebar();
  const { pathname } = useLocation();
  const { version } = useAppVersion();
  const expanded = state === "expanded";

  return (
    <div data-sidebar-root data-state={state} className="shrink-0">
      <div className={cn("h-full transition-[width] duration-200 ease-linear", widthClass[state])} />
      <aside
        data-testid="app-sidebar"
        className={cn(
          "fixed inset-y-0 left-0 z-10 flex h-svh flex-col border-r border-sidebar-border bg-sidebar pt-[38px] text-sidebar-foreground transition-[width] duration-200 ease-linear",
          widthClass[state],
        )}
      >
        <div className="flex flex-col items-center justify-center gap-1 px-2 py-5">
          <svg
            viewBox={wordmarkViewBox}
            aria-label="Tessel"
            role="img"
            className="select-none transition-[width] duration-300"
            style={{ width: expanded ? 90 : 34, height: "auto" }}
          >
            <path d={wordmarkPath} fill={resolvedTheme === "dark" ? "#ffffff" : "#000000"} />
          </svg>
          {expanded ? (
            <span className="mt-1.5 select-none text-[10px] font-semibold uppercase tracking-[0.2em] text-sidebar-foreground/40">
              {t("app.workspace")}
            </span>
          ) : null}
        </div>

        <div className={cn("min-h-0 flex-1", expanded ? "overflow-auto px-2" : "overflow-hidden")}>
          <nav className={expanded ? "p-2" : ""}>
            <ul className={cn("flex flex-col", expanded ? "gap-1.5" : "items-center gap-2.5")}>
              {navItems.map((item) => {
                const label = t(item.titleKey);
                const active = isNavItemActive(pathname, item.url, item.end);
                const Icon = item.icon;
                const link = (
                  <Link
                    to={item.url}
                    aria-current={active ? "page" : undefined}
                    aria-label={expanded ? undefined : label}
                    data-active={active}
                    className={cn(
                      "flex items-center text-sidebar-foreground/70 transition-all duration-200 hover:bg-sidebar-accent hover:text-sidebar-accent-foreground",
                      "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-sidebar-ring",
                      expanded ? "h-8 w-full gap-3 rounded-lg px-3 text-sm" : "h-10 w-10 justify-center rounded-xl",
                      active && "bg-sidebar-accent text-sidebar-accent-foreground shadow-sm",
                      active && expanded && "font-medium",
                    )}
                  >
                    <Icon className={cn("shrink-0", expanded ? "h-4 w-4" : "h-5 w-5")} />
                    {expanded ? <span className="truncate">{label}</span> : null}
                  </Link>
                );
                return (
                  <li key={item.url}>
                    {expanded ? (
                      link
                    ) : (
                      <Tooltip>
                        <TooltipTrigger asChild>{link}</TooltipTrigger>
                        <TooltipContent side="right" align="center" sideOffset={4}>
                          {label}
                        </TooltipContent>
                      </Tooltip>
                    )}
                  </li>
                );
              })}
            </ul>
          </nav>
        </div>

        <div className="p-3">
          {expanded ? (
            <p className="select-none text-center text-[10px] text-sidebar-foreground/30" data-testid="app-version">
              v{version ?? "..."}
            </p>
          ) : null}
        </div>
      </aside>
    </div>
  );
}
