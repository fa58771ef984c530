import { useState, type ReactNode } from "react";
import { useApp } from "../../data/settings/appContext";
import { toast } from "../toast/useToasts";
import { BulkActionBar } from "./BulkActionBar";
import {
  bulkDeleteConfirmTitle,
  bulkDeleteToast,
  runBulkDelete,
  type BulkDeleteOutcome,
  type BulkEntityKey,
} from "./bulkDelete";
import { ConfirmDeleteDialog } from "./ConfirmDeleteDialog";
import type { RowSelection } from "./useRowSelection";

export interface BulkDeleteOptions {
  selection: RowSelection;
  entityKey: BulkEntityKey;
  deleteOne: (id: string) => Promise<BulkDeleteOutcome | boolean | undefined>;
  // The clients page warns that a client takes its projects, tasks and budgets with it.
  cascadeWarning?: boolean;
  // The page's sentence saying how many deletions failed (not merely refused); a run with any
  // failure ends with it in the destructive look, so that a failure never reads as success.
  failedDescription: (failed: number) => string;
}

// The bar over a list page's table and its confirmation, wired the same way on every list page.
export function useBulkDelete({
  selection,
  entityKey,
  deleteOne,
  cascadeWarning = false,
  failedDescription,
}: BulkDeleteOptions): {
  bar: ReactNode;
  dialog: ReactNode;
} {
  const { t } = useApp();
  const [open, setOpen] = useState(false);
  const count = selection.selectedIds.size;

  // The confirmation closes as the button is pressed; the outcome follows as a toast.
  const confirm = async () => {
    setOpen(false);
    const ids = [...selection.selectedIds];
    try {
      toast(bulkDeleteToast(t, entityKey, await runBulkDelete(ids, deleteOne), failedDescription));
    } finally {
      selection.clear();
    }
  };

  const bar = (
    <BulkActionBar
      count={count}
      selectedLabel={t("bulk.selected", { count })}
      deleteLabel={t("bulk.deleteSelected")}
      onDelete={() => setOpen(true)}
      onCancel={selection.clear}
    />
  );

  const dialog = (
    <ConfirmDeleteDialog
      open={open}
      title={bulkDeleteConfirmTitle(t, count, entityKey)}
      description={t("bulk.deleteConfirmDesc")}
      warning={cascadeWarning ? <p className="text-sm font-semibold text-destructive">{t("bulk.clientsCascadeWarning")}</p> : null}
      onConfirm={() => void confirm()}
      onClose={() => setOpen(false)}
      testId="bulk-delete-dialog"
      confirmTestId="bulk-delete-confirm"
    />
  );

  return { bar, dialog };
}
