import { compareByOrder } from "../comparators";
import { clampOrder, normalizeTaskStatus, validOrder } from "../normalizers";
import { renumberTasks } from "../orderRepair";
import type { Task } from "../types";
import { computeDurationDays, newId, nowIso } from "../workspaceUtils";
import { has, saved, unsaved, type StoreAccess } from "./common";

export type TaskForm = Partial<Omit<Task, "id" | "createdAt" | "updatedAt">> & { projectId: string };

export function createTaskOperations(store: StoreAccess) {
  const listByProject = (projectId: string): Task[] =>
    store.getWorkspaceData().tasks.filter((t) => t.projectId === projectId).sort(compareByOrder);

  return {
    listTasks: (): Task[] => store.getWorkspaceData().tasks,
    listByProject,
    createTask: (form: TaskForm) =>
      store.changeWorkspace((draft) => {
        const stamp = nowIso();
        renumberTasks(draft, form.projectId, "order");
        const siblings = draft.tasks.filter((t) => t.projectId === form.projectId);
        const position = clampOrder(form.order, siblings.length + 1);
        for (const task of siblings) if (task.order >= position) task.order += 1;
        const task = {
          ...form,
          id: newId(),
          order: position,
          status: normalizeTaskStatus(form.status),
          durationDays: computeDurationDays(form.startDateISO ?? "", form.endDateISO ?? ""),
          createdAt: stamp,
          updatedAt: stamp,
        } as Task;
        draft.tasks.push(task);
        renumberTasks(draft, form.projectId, "order");
        return saved(task);
      }),
    updateTask: (id: string, patch: Partial<Task>) =>
      store.changeWorkspace((draft) => {
        const index = draft.tasks.findIndex((t) => t.id === id);
        if (index < 0) return unsaved<Task | undefined>(undefined);
        const task = draft.tasks[index];
        const source = task.projectId;
        const target = patch.projectId !== undefined && patch.projectId !== null ? patch.projectId : source;
        const moves = target !== source;
        renumberTasks(draft, source, "order");
        if (moves) renumberTasks(draft, target, "order");
        if (moves || has(patch, "order")) {
          const from = task.order;
          for (const other of draft.tasks) {
            if (other !== task && other.projectId === source && other.order > from) other.order -= 1;
          }
          const others = draft.tasks.filter((t) => t !== task && t.projectId === target);
          const wanted = has(patch, "order") ? validOrder(patch.order) : undefined;
          const position = clampOrder(wanted, others.length + 1);
          for (const other of others) if (other.order >= position) other.order += 1;
          task.order = position;
        }
        const merged: Task = { ...task, ...patch, projectId: target, order: task.order, updatedAt: nowIso() };
        merged.status = normalizeTaskStatus(merged.status);
        if (merged.startDateISO && merged.endDateISO) {
          merged.durationDays = computeDurationDays(merged.startDateISO, merged.endDateISO);
        }
        draft.tasks[index] = merged;
        renumberTasks(draft, target, "order");
        if (moves) renumberTasks(draft, source, "order");
        return saved<Task | undefined>(merged);
      }),
    deleteTask: (id: string) =>
      store.changeWorkspace((draft) => {
        const task = draft.tasks.find((t) => t.id === id);
        if (!task) return unsaved(undefined);
        draft.tasks = draft.tasks.filter((t) => t !== task);
        for (const other of draft.tasks) {
          if (other.projectId === task.projectId && other.order > task.order) other.order -= 1;
        }
        renumberTasks(draft, task.projectId, "order");
        return saved(undefined);
      }),
    reorderTasksInProject: (projectId: string, ids: readonly string[]) =>
      store.changeWorkspace((draft) => {
        const own = draft.tasks.filter((t) => t.projectId === projectId);
        if (own.length === 0) return unsaved<Task[]>([]);
        const byId = new Map(own.map((t) => [t.id, t]));
        const wanted = [...new Set(ids.filter((id) => byId.has(id)))].map((id) => byId.get(id)!);
        const rest = own.filter((t) => !wanted.includes(t)).sort(compareByOrder);
        const stamp = nowIso();
        [...wanted, ...rest].forEach((task, i) => {
          task.order = i + 1;
          task.updatedAt = stamp;
        });
        renumberTasks(draft, projectId, "order");
        return saved(draft.tasks.filter((t) => t.projectId === projectId).sort(compareByOrder));
      }),
  };
}
