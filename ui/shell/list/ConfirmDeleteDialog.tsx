import type { ReactNode } from "react";
import { useApp } from "../../data/settings/appContext";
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

export interface ConfirmDeleteDialogProps {
  open: boolean;
  title: ReactNode;
  description: ReactNode;
  // What else goes with the deletion (a client's projects, a project's tasks), under the description.
  warning?: ReactNode;
  onConfirm: () => void;
  // Cancel, Escape or a click outside; not offered while busy.
  onClose: () => void;
  busy?: boolean;
  testId?: string;
  confirmTestId?: string;
}

// The question before a list page deletes one record or the selected ones.
export function ConfirmDeleteDialog({
  open,
  title,
  description,
  warning,
  onConfirm,
  onClose,
  busy = false,
  testId,
  confirmTestId,
}: ConfirmDeleteDialogProps) {
  const { t } = useApp();
  return (
    <AlertDialog open={open} onOpenChange={(next) => !next && !busy && onClose()}>
      <AlertDialogContent data-testid={testId}>
        <AlertDialogHeader>
          <AlertDialogTitle>{title}</AlertDialogTitle>
          <AlertDialogDescription>{description}</AlertDialogDescription>
          {warning}
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel disabled={busy}>{t("common.cancel")}</AlertDialogCancel>
          <Button variant="destructive" disabled={busy} onClick={onConfirm} data-testid={confirmTestId}>
            {t("common.delete")}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
