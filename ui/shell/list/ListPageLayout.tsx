import type { ReactNode } from "react";
import { cn } from "../widgets/cn";

export interface ListPageLayoutProps {
  title: string;
  action?: ReactNode;
  search?: ReactNode;
  toolbar?: ReactNode;
  children?: ReactNode;
  className?: string;
}

export function ListPageLayout({ title, action, search, toolbar, children, className }: ListPageLayoutProps) {
  // The page class brings its own spacing between blocks; the default applies only without it.
  const ownSpacing = className?.split(/\s+/).includes("app-page");
  return (
    <div className={cn(!ownSpacing && "space-y-6", className)}>
      <div className="app-page-header">
        <h1 className="app-page-title">{title}</h1>
        {action}
      </div>
      {search ? <div className="max-w-[390px]">{search}</div> : null}
      {toolbar ? <div className="app-panel p-4 sm:p-5">{toolbar}</div> : null}
      <div className="space-y-5">{children}</div>
    </div>
  );
}
