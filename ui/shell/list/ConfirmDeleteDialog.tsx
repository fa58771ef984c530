import { useRef, type ReactNode } from "react";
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
  // Called as the dialog closes: the outcome follows as a toast.
  onConfirm: () => void;
  // Cancel or Escape.
  onClose: () => void;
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
  testId,
  confirmTestId,
}: ConfirmDeleteDialogProps) {
  const { t } = useApp();
  // While it fades out the question still reads as it was asked: the record it names, or the
  // selection it counts, may already be gone.
  const asked = useRef({ title, description, warning });
  if (open) asked.current = { title, description, warning };
  const shown = asked.current;
  return (
    <AlertDialog open={open} onOpenChange={(next) => !next && onClose()}>
      <AlertDialogContent data-testid={testId}>
        <AlertDialogHeader>
          <AlertDialogTitle>{shown.title}</AlertDialogTitle>
          <AlertDialogDescription>{shown.description}</AlertDialogDescription>
          {shown.warning}
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel>{t("common.cancel")}</AlertDialogCancel>
          <Button variant="destructive" onClick={() => open && onConfirm()} data-testid={confirmTestId}>
            {t("common.delete")}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
