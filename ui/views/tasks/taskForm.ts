import type { Task, TaskStatus } from "../../data/workspace/types";
import { isValidDateRange, todayIso } from "../../data/workspace/workspaceUtils";

// The dialog's working copy of a task. `order` is present only while editing; choosing another
// project keeps the key with no value, which tells the data layer to place the task last there.
export interface TaskForm {
  projectId: string;
  order?: number;
  title: string;
  startDateISO: string;
  endDateISO: string;
  memberId: string;
  status: TaskStatus;
  notes: string;
}

export function emptyTaskForm(): TaskForm {
  const today = todayIso();
  return { projectId: "", title: "", startDateISO: today, endDateISO: today, memberId: "", status: "pendiente", notes: "" };
}

export function editFormOf(task: Task): TaskForm {
  return {
    projectId: task.projectId,
    order: task.order,
    title: task.title,
    startDateISO: task.startDateISO,
    endDateISO: task.endDateISO,
    memberId: task.memberId,
    status: task.status,
    notes: task.notes,
  };
}

export function withProject(form: TaskForm, projectId: string): TaskForm {
  if (projectId === form.projectId) return form;
  return { ...form, projectId, order: undefined };
}

export type TaskFormError = "requiredError" | "orderError" | "startRequired" | "endRequired" | "rangeError";

// The checks of the save button, in the order the user is told about them; null when the form
// may be saved.
export function validateTaskForm(form: TaskForm): TaskFormError | null {
  if ((form.title ?? "").trim() === "" || !form.projectId) return "requiredError";
  if (form.order !== undefined && form.order !== null && !(Number.isInteger(form.order) && form.order >= 1)) {
    return "orderError";
  }
  if (!form.startDateISO) return "startRequired";
  if (!form.endDateISO) return "endRequired";
  if (!isValidDateRange(form.startDateISO, form.endDateISO)) return "rangeError";
  return null;
}
