import { SearchX, type LucideIcon } from "lucide-react";
import { useApp } from "../../data/settings/appContext";
import { cn } from "../widgets/cn";

export interface NoResultsPanelProps {
  title?: string;
  description?: string;
  icon?: LucideIcon;
  className?: string;
}

// Shown when records exist but the search and filters leave none. Its default texts belong to the
// panel itself, in English only for the English interface.
export function NoResultsPanel({ title, description, icon: Icon = SearchX, className }: NoResultsPanelProps) {
  const { locale } = useApp();
  const english = locale === "en";
  return (
    <div
      className={cn(
        "flex min-h-60 flex-col items-center justify-center rounded-[22px] border border-border/50 bg-card/25 px-6 py-10 text-center",
        className,
      )}
    >
      <div className="mb-4 rounded-full border border-border/60 bg-background/70 p-4 text-muted-foreground/80">
        <Icon className="h-8 w-8" />
      </div>
      <p className="text-base font-medium text-foreground/90">
        {title ?? (english ? "No results found" : "No se encontraron resultados")}
      </p>
      <p className="mt-2 max-w-sm text-sm text-muted-foreground">
        {description ??
          (english ? "Try adjusting the filters or the search text." : "Prueba a cambiar los filtros o el texto de busqueda.")}
      </p>
    </div>
  );
}
