import type { Task } from "../../data/workspace/types";

export interface DropResult {
  list: Task[];
  projectId: string;
  ids: string[];
}

// A row let go over another row: the list with the dragged task moved to the target's place, and
// the new order of the dragged task's project (the tasks of other projects in between are left
// where they are). Nothing when the drop changes nothing or crosses into another project.
export function applyDrop(list: readonly Task[], activeId: string, overId: string | null | undefined): DropResult | null {
  if (!overId || overId === activeId) return null;
  const from = list.findIndex((task) => task.id === activeId);
  const to = list.findIndex((task) => task.id === overId);
  if (from < 0 || to < 0) return null;
  const dragged = list[from];
  if (dragged.projectId !== list[to].projectId) return null;
  const next = [...list];
  next.splice(from, 1);
  next.splice(to, 0, dragged);
  const ids = next.filter((task) => task.projectId === dragged.projectId).map((task) => task.id);
  return { list: next, projectId: dragged.projectId, ids };
}
