import { useState, type ReactNode } from "react";
import { useApp } from "../../data/settings/appContext";
import { toast } from "../toast/useToasts";
import { BulkActionBar } from "./BulkActionBar";
import {
  bulkDeleteConfirmTitle,
  bulkDeletedTitle,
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
  // Given, a run in which some deletions failed (not merely refused) ends with the failure toast,
  // this text as its description; without it failures are only left out of the count.
  failedDescription?: (failed: number) => string;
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
  const [busy, setBusy] = useState(false);
  const count = selection.selectedIds.size;

  const confirm = async () => {
    setBusy(true);
    try {
      const result = await runBulkDelete(selection.selectedIds, deleteOne);
      const title = bulkDeletedTitle(t, entityKey, result);
      if (failedDescription && result.failed > 0) {
        toast({ title, description: failedDescription(result.failed), variant: "destructive" });
      } else {
        toast({ title });
      }
    } finally {
      selection.clear();
      setOpen(false);
      setBusy(false);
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
      warning={cascadeWarning ? <p className="text-sm font-bold text-destructive">{t("bulk.clientsCascadeWarning")}</p> : null}
      onConfirm={() => void confirm()}
      onClose={() => setOpen(false)}
      busy={busy}
    />
  );

  return { bar, dialog };
}
