import type { ReactNode } from "react";
import type { LucideIcon } from "lucide-react";
import { cn } from "../widgets/cn";

// One choice of the appearance and language sections: a card button with a glyph, a pill,
// a name and a description.
export function OptionCard({
  icon: Icon,
  pill,
  name,
  description,
  selected,
  selectedShadow,
  centred = false,
  onSelect,
}: {
  icon: LucideIcon;
  pill: ReactNode;
  name: string;
  description: string;
  selected: boolean;
  selectedShadow: string;
  centred?: boolean;
  onSelect: () => void;
}) {
  return (
    <button
      type="button"
      aria-pressed={selected}
      onClick={onSelect}
      className={cn(
        "rounded-[22px] border p-5 text-left transition-colors",
        selected ? cn("border-primary/50 bg-primary/[0.08]", selectedShadow) : "border-border/60 bg-card/65 hover:border-border hover:bg-card",
      )}
    >
      <div className={cn("flex justify-between gap-3", centred ? "items-center" : "items-start")}>
        <span className="rounded-2xl border p-3">
          <Icon className="size-5" />
        </span>
        <span
          className={cn(
            "rounded-full px-2.5 py-1 text-[11px] font-semibold uppercase tracking-[0.18em]",
            selected ? "bg-primary text-primary-foreground" : "bg-muted text-muted-foreground",
          )}
        >
          {pill}
        </span>
      </div>
      <p className="mt-4 text-lg font-semibold">{name}</p>
      <p className="mt-1 text-sm text-muted-foreground">{description}</p>
    </button>
  );
}

export function SectionHeader({ over, title, subtitle }: { over: string; title: string; subtitle: string }) {
  return (
    <header>
      <p className="app-section-title">{over}</p>
      <h2 className="mt-1 text-2xl font-semibold">{title}</h2>
      <p className="mt-2 max-w-[42rem] text-sm leading-6 text-muted-foreground">{subtitle}</p>
    </header>
  );
}
