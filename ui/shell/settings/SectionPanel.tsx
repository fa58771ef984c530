import type { ReactNode } from "react";
import type { LucideIcon } from "lucide-react";

// The panel that frames the company, data-file, backups and about sections.
export function SectionPanel({
  icon: Icon,
  title,
  subtitle,
  action,
  children,
}: {
  icon: LucideIcon;
  title: string;
  subtitle: string;
  action?: ReactNode;
  children: ReactNode;
}) {
  return (
    <section className="flex flex-col gap-6 rounded-[22px] border border-border/50 bg-card/50 p-6">
      <div className="flex items-center gap-3">
        <Icon className="size-5 shrink-0 text-muted-foreground" />
        <div className="min-w-0 flex-1">
          <h2 className="text-lg font-semibold">{title}</h2>
          <p className="text-xs text-muted-foreground">{subtitle}</p>
        </div>
        {action}
      </div>
      {children}
    </section>
  );
}

export function InfoBox({ children, className = "" }: { children: ReactNode; className?: string }) {
  return <div className={`rounded-sm border border-border/60 bg-muted/20 ${className}`}>{children}</div>;
}
