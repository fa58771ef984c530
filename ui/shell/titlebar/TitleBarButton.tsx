import type { ReactNode } from "react";
import { cn } from "../widgets/cn";

export interface TitleBarButtonProps {
  onClick: () => void;
  label: string;
  className?: string;
  children: ReactNode;
}

export function TitleBarButton({ onClick, label, className, children }: TitleBarButtonProps) {
  return (
    <button
      type="button"
      aria-label={label}
      onClick={onClick}
      className={cn(
        "flex h-[38px] w-11 items-center justify-center text-foreground transition-colors focus-visible:outline-none",
        className ?? "hover:bg-foreground/[0.08] active:bg-foreground/[0.12]",
      )}
    >
      {children}
    </button>
  );
}
