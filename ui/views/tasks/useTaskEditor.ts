import { useCallback, useState } from "react";
import { useApp } from "../../data/settings/appContext";
import type { Task } from "../../data/workspace/types";
import { toast } from "../../shell/toast/useToasts";
import { editFormOf, emptyTaskForm, validateTaskForm, type TaskForm } from "./taskForm";
import { pageTexts } from "./taskTexts";

export interface TaskSaveOperations {
  // The page hooks' operations (`useTasks`): a result on success, nothing on failure.
  createTask: (form: TaskForm) => Promise<Task | undefined>;
  updateTask: (id: string, patch: Partial<Task>) => Promise<Task | undefined>;
}

export interface TaskEditor {
  open: boolean;
  editingId: string | null;
  form: TaskForm;
  openNew: (projectId?: string) => void;
  openEdit: (task: Task) => void;
  onOpenChange: (open: boolean) => void;
  onFormChange: (update: (form: TaskForm) => TaskForm) => void;
  onSave: () => Promise<void>;
}

// The dialog's state and its save: the checks in order (the first that fails is the one the user
// reads), then the create or the update, each reported by a toast; the dialog closes only after a
// successful save and otherwise keeps everything that was typed.
export function useTaskEditor({ createTask, updateTask }: TaskSaveOperations): TaskEditor {
  const { locale } = useApp();
  const texts = pageTexts(locale);
  const [open, setOpen] = useState(false);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [form, setForm] = useState<TaskForm>(emptyTaskForm);

  const openNew = useCallback((projectId?: string) => {
    setEditingId(null);
    setForm(projectId ? { ...emptyTaskForm(), projectId } : emptyTaskForm());
    setOpen(true);
  }, []);

  const openEdit = useCallback((task: Task) => {
    setEditingId(task.id);
    setForm(editFormOf(task));
    setOpen(true);
  }, []);

  const onFormChange = useCallback((update: (form: TaskForm) => TaskForm) => setForm(update), []);

  const onSave = async () => {
    const problem = validateTaskForm(form);
    if (problem) {
      toast({ title: texts.error, description: texts[problem], variant: "destructive" });
      return;
    }
    if (editingId) {
      const updated = await updateTask(editingId, { ...form } as Partial<Task>);
      if (!updated) {
        toast({ title: texts.error, description: texts.updateError, variant: "destructive" });
        return;
      }
      toast({ title: texts.updated });
    } else {
      const created = await createTask({ ...form });
      if (!created) {
        toast({ title: texts.error, description: texts.createError, variant: "destructive" });
        return;
      }
      toast({ title: texts.created });
    }
    setOpen(false);
  };

  return { open, editingId, form, openNew, openEdit, onOpenChange: setOpen, onFormChange, onSave };
}
