import { useState, type ReactNode } from "react";
import { useApp } from "../../data/settings/appContext";
import { toast } from "../toast/useToasts";
import {
  AlertDialog,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from "../widgets/alert-dialog";
import { Button } from "../widgets/button";
import { BulkActionBar } from "./BulkActionBar";
import {
  bulkDeleteConfirmTitle,
  bulkDeletedTitle,
  runBulkDelete,
  type BulkDeleteOutcome,
  type BulkEntityKey,
} from "./bulkDelete";
import type { RowSelection } from "./useRowSelection";

export interface BulkDeleteOptions {
  selection: RowSelection;
  entityKey: BulkEntityKey;
  deleteOne: (id: string) => Promise<BulkDeleteOutcome | boolean | undefined>;
  // The clients page warns that a client takes its projects, tasks and budgets with it.
  cascadeWarning?: boolean;
}

// The bar over a list page's table and its confirmation, wired the same way on every list page.
export function useBulkDelete({ selection, entityKey, deleteOne, cascadeWarning = false }: BulkDeleteOptions): {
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
      toast({ title: bulkDeletedTitle(t, entityKey, result) });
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
    <AlertDialog open={open} onOpenChange={(next) => !busy && setOpen(next)}>
      <AlertDialogContent>
        <AlertDialogHeader>
          <AlertDialogTitle>{bulkDeleteConfirmTitle(t, count, entityKey)}</AlertDialogTitle>
          <AlertDialogDescription>{t("bulk.deleteConfirmDesc")}</AlertDialogDescription>
          {cascadeWarning ? (
            <p className="text-sm font-semibold text-destructive">{t("bulk.clientsCascadeWarning")}</p>
          ) : null}
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel disabled={busy}>{t("common.cancel")}</AlertDialogCancel>
          <Button variant="destructive" disabled={busy} onClick={() => void confirm()}>
            {t("common.delete")}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );

  return { bar, dialog };
}
