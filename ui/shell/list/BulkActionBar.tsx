import { Trash2, X } from "lucide-react";
import { Button } from "../widgets/button";

export interface BulkActionBarProps {
  count: number;
  selectedLabel: string;
  deleteLabel: string;
  onDelete: () => void;
  onCancel: () => void;
}

export function BulkActionBar({ count, selectedLabel, deleteLabel, onDelete, onCancel }: BulkActionBarProps) {
  if (count === 0) return null;
  return (
    <div className="mb-3 flex items-center gap-3 rounded-md border bg-muted/50 px-4 py-2" data-testid="bulk-action-bar">
      <span className="text-sm font-medium">{selectedLabel}</span>
      <Button variant="destructive" size="sm" onClick={onDelete}>
        <Trash2 />
        {deleteLabel}
      </Button>
      <Button variant="ghost" size="icon" className="ml-auto h-7 w-7" onClick={onCancel}>
        <X className="h-4 w-4" />
      </Button>
    </div>
  );
}
