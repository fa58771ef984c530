import { Plus, type LucideIcon } from "lucide-react";
import { Button } from "../widgets/button";
import { cn } from "../widgets/cn";

export interface EmptyListPanelProps {
  icon: LucideIcon;
  line: string;
  actionLabel: string;
  onAction: () => void;
  lineClassName?: string;
  testId?: string;
}

// A list page with no records yet: the page's icon, a line, and the button that adds the first.
export function EmptyListPanel({ icon: Icon, line, actionLabel, onAction, lineClassName, testId }: EmptyListPanelProps) {
  return (
    <div className="app-empty-panel" data-testid={testId}>
      <Icon className="mb-4 h-14 w-14 opacity-25" />
      <p className={cn("mb-4", lineClassName)}>{line}</p>
      <Button onClick={onAction}>
        <Plus />
        {actionLabel}
      </Button>
    </div>
  );
}
