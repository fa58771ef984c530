import { MoreHorizontal, Pencil, Trash2 } from "lucide-react";
import { Button } from "../widgets/button";
import { cn } from "../widgets/cn";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "../widgets/dropdown-menu";

export interface RowMenuProps {
  // The name of the menu's button.
  label: string;
  editLabel: string;
  deleteLabel: string;
  onEdit: () => void;
  onDelete: () => void;
  // A modal menu keeps the page from reacting to the click that closes it.
  modal?: boolean;
  className?: string;
  testId?: string;
}

// A row's actions menu: edit and delete.
export function RowMenu({ label, editLabel, deleteLabel, onEdit, onDelete, modal = false, className, testId = "row-menu" }: RowMenuProps) {
  return (
    <DropdownMenu modal={modal}>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="icon" className={cn("h-9 w-9", className)} aria-label={label} data-testid={testId}>
          <MoreHorizontal />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end">
        <DropdownMenuItem onSelect={onEdit} data-testid="row-edit">
          <Pencil />
          {editLabel}
        </DropdownMenuItem>
        <DropdownMenuItem onSelect={onDelete} className="text-destructive focus:text-destructive" data-testid="row-delete">
          <Trash2 />
          {deleteLabel}
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
