import { compareNames, compareProjectsManual } from "../comparators";
import {
  normalizeColorHex,
  normalizeDisplayOrder,
  normalizeOptionalId,
  normalizePriority,
  normalizeProjectStatus,
} from "../normalizers";
import type { Project, WorkspaceData } from "../types";
import { collapseWhitespace, foldText, newId, nowIso } from "../workspaceUtils";
import { has, saved, unsaved, type StoreAccess } from "./common";

export type ProjectForm = Partial<Omit<Project, "id" | "createdAt" | "updatedAt">>;

const sortProjects = (projects: readonly Project[]) => [...projects].sort(compareProjectsManual);

function normalizeProjectFields(source: Partial<Project>, only?: (key: string) => boolean): Partial<Project> {
  const out: Partial<Project> = {};
  const take = only ?? (() => true);
  if (take("displayOrder")) out.displayOrder = normalizeDisplayOrder(source.displayOrder);
  if (take("colorHex")) out.colorHex = normalizeColorHex(source.colorHex);
  if (take("priority")) out.priority = normalizePriority(source.priority);
  if (take("status")) out.status = normalizeProjectStatus(source.status);
  if (take("assignedTo")) out.assignedTo = normalizeOptionalId(source.assignedTo);
  return out;
}

export function listMaterialsHistory(data: WorkspaceData): string[] {
  const byKey = new Map<string, string>();
  for (const project of data.projects) {
    const text = collapseWhitespace(project.materials ?? "");
    if (!text) continue;
    const key = foldText(text);
    if (!byKey.has(key)) byKey.set(key, text);
  }
  return [...byKey.values()].sort(compareNames);
}

export function createProjectOperations(store: StoreAccess) {
  return {
    listProjects: (): Project[] => sortProjects(store.getWorkspaceData().projects),
    listByClient: (clientId: string): Project[] =>
      sortProjects(store.getWorkspaceData().projects.filter((p) => p.clientId === clientId)),
    getProject: (id: string): Project | undefined => store.getWorkspaceData().projects.find((p) => p.id === id),
    listMaterialsHistory: () => listMaterialsHistory(store.getWorkspaceData()),
    createProject: (form: ProjectForm) =>
      store.changeWorkspace((draft) => {
        const stamp = nowIso();
        const project = { ...form, ...normalizeProjectFields(form), id: newId(), createdAt: stamp, updatedAt: stamp } as Project;
        draft.projects.push(project);
        return saved(project);
      }),
    updateProject: (id: string, patch: Partial<Project>) =>
      store.changeWorkspace((draft) => {
        const index = draft.projects.findIndex((p) => p.id === id);
        if (index < 0) return unsaved<Project | undefined>(undefined);
        const project = {
          ...draft.projects[index],
          ...patch,
          ...normalizeProjectFields(patch, (key) => has(patch, key)),
          updatedAt: nowIso(),
        };
        draft.projects[index] = project;
        return saved<Project | undefined>(project);
      }),
    deleteProject: (id: string) =>
      store.changeWorkspace((draft) => {
        draft.projects = draft.projects.filter((p) => p.id !== id);
        draft.tasks = draft.tasks.filter((t) => t.projectId !== id);
        draft.budgets = draft.budgets.filter((b) => b.projectId !== id);
        draft.budgetLines = draft.budgetLines.filter((l) => l.projectId !== id);
        return saved(undefined);
      }),
    reorderProjects: (ids: readonly string[]) =>
      store.changeWorkspace((draft) => {
        const known = new Set(draft.projects.map((p) => p.id));
        const wanted = [...new Set(ids.filter((id) => known.has(id)))];
        if (wanted.length === 0) return unsaved(sortProjects(store.getWorkspaceData().projects));
        const first = new Set(wanted);
        const byId = new Map(draft.projects.map((p) => [p.id, p]));
        const sequence = [
          ...wanted.map((id) => byId.get(id)!),
          ...sortProjects(draft.projects.filter((p) => !first.has(p.id))),
        ];
        const stamp = nowIso();
        sequence.forEach((project, i) => {
          project.displayOrder = i + 1;
          project.updatedAt = stamp;
        });
        return saved(sortProjects(draft.projects));
      }),
  };
}
