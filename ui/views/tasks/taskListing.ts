import type { Member, Project, Task, TaskStatus } from "../../data/workspace/types";
import { memberDisplayName } from "../../data/workspace/normalizers";
import { textRanks } from "../../data/workspace/textRanks";
import { collapseWhitespace, foldText } from "../../data/workspace/workspaceUtils";

export interface TaskFilters {
  project: string; // "all" or a project id
  status: "all" | TaskStatus;
  responsible: string; // "all", "none" or a member id
  startDateISO: string; // "" = no lower bound
  endDateISO: string; // "" = no upper bound
}

export const initialFilters: TaskFilters = { project: "all", status: "all", responsible: "all", startDateISO: "", endDateISO: "" };

export const noProjectName = "-";

export type ProjectNameOf = (projectId: string) => string;

export function projectNameLookup(projects: readonly Project[]): ProjectNameOf {
  const names = new Map<string, string>();
  for (const project of projects) if (!names.has(project.id)) names.set(project.id, project.name);
  return (projectId) => names.get(projectId) || noProjectName;
}

export function isFilterRangeValid(filters: Pick<TaskFilters, "startDateISO" | "endDateISO">): boolean {
  return !filters.startDateISO || !filters.endDateISO || filters.startDateISO <= filters.endDateISO;
}

export function isReorderAllowed(search: string, filters: TaskFilters): boolean {
  return (
    search.trim() === "" &&
    filters.project === "all" &&
    filters.status === "all" &&
    filters.responsible === "all" &&
    filters.startDateISO === "" &&
    filters.endDateISO === ""
  );
}

// Only the bounds that are set take part in the date test, so with no bound a task without dates
// is still listed (and can still be edited or deleted).
export function passesFilters(task: Task, filters: TaskFilters): boolean {
  if (filters.project !== "all" && task.projectId !== filters.project) return false;
  if (filters.status !== "all" && task.status !== filters.status) return false;
  if (filters.responsible === "none") {
    if (task.memberId !== "") return false;
  } else if (filters.responsible !== "all" && task.memberId !== filters.responsible) {
    return false;
  }
  if (filters.endDateISO && !(task.startDateISO <= filters.endDateISO)) return false;
  if (filters.startDateISO && !(task.endDateISO >= filters.startDateISO)) return false;
  return true;
}

// The folded texts a search looks in, joined by a character no folded query holds, so that one
// substring test covers all three without matching across them. Project and member names are
// folded once each, not once per task.
export function searchKeys(tasks: readonly Task[], projectName: ProjectNameOf, members: ReadonlyMap<string, Member>): string[] {
  const projects = new Map<string, string>();
  const people = new Map<string, string>();
  return tasks.map((task) => {
    let project = projects.get(task.projectId);
    if (project === undefined) {
      project = foldText(projectName(task.projectId));
      projects.set(task.projectId, project);
    }
    let person = people.get(task.memberId);
    if (person === undefined) {
      const member = task.memberId ? members.get(task.memberId) : undefined;
      person = member ? foldText(memberDisplayName(member)) : "";
      people.set(task.memberId, person);
    }
    return `${foldText(task.title)}\u0000${project}\u0000${person}`;
  });
}

export function memberIndex(members: readonly Member[]): Map<string, Member> {
  const byId = new Map<string, Member>();
  for (const member of members) if (!byId.has(member.id)) byId.set(member.id, member);
  return byId;
}

// Display order: project name (case and accents ignored), then position, then creation time;
// remaining ties keep the data layer's order. Project names are ranked once, so sorting many
// tasks costs no collation per comparison.
export function sortTasksForDisplay(tasks: readonly Task[], projectName: ProjectNameOf, localeTag: string): Task[] {
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  const rank = textRanks(tasks.map((task) => projectName(task.projectId)), collator.compare);
  const keyed = tasks.map((task, index) => ({ task, index, rank: rank.get(projectName(task.projectId)) ?? 0 }));
  keyed.sort(
    (a, b) =>
      a.rank - b.rank ||
      a.task.order - b.task.order ||
      (a.task.createdAt < b.task.createdAt ? -1 : a.task.createdAt > b.task.createdAt ? 1 : 0) ||
      a.index - b.index,
  );
  return keyed.map((entry) => entry.task);
}

// The visible tasks: `sorted` in display order with its search keys (asked for only when there
// is something to search); filtering keeps that order.
export function visibleTasks(
  sorted: readonly Task[],
  keysOf: () => readonly string[],
  filters: TaskFilters,
  search: string,
): Task[] {
  const query = foldText(search);
  const keys = query === "" ? [] : keysOf();
  const out: Task[] = [];
  for (let i = 0; i < sorted.length; i += 1) {
    const task = sorted[i];
    if (!passesFilters(task, filters)) continue;
    if (query !== "" && !keys[i].includes(query)) continue;
    out.push(task);
  }
  return out;
}

// All of it at once, for callers that do not keep the sorted list between searches.
export function filterAndSortTasks(
  tasks: readonly Task[],
  projects: readonly Project[],
  members: readonly Member[],
  filters: TaskFilters,
  search: string,
  localeTag: string,
): Task[] {
  const projectName = projectNameLookup(projects);
  const byId = memberIndex(members);
  const sorted = sortTasksForDisplay(tasks, projectName, localeTag);
  return visibleTasks(sorted, () => searchKeys(sorted, projectName, byId), filters, search);
}

export function sortProjectsByName(projects: readonly Project[], localeTag: string): Project[] {
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  return [...projects].sort(
    (a, b) => collator.compare(a.name ?? "", b.name ?? "") || (a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0),
  );
}

export function sortMembersByName(members: readonly Member[], localeTag: string): Member[] {
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  return [...members].sort((a, b) => collator.compare(memberDisplayName(a), memberDisplayName(b)));
}

// The dialog offers active members; an edited task keeps showing its inactive responsible.
export function selectableMembersFor(activeMembers: readonly Member[], members: readonly Member[], memberId: string): Member[] {
  if (!memberId || activeMembers.some((m) => m.id === memberId)) return [...activeMembers];
  const current = members.find((m) => m.id === memberId);
  return current && current.isActive !== true ? [...activeMembers, current] : [...activeMembers];
}

// Earlier titles for the dialog's suggestions: one per folded form, the first met standing for it.
export function buildTitleHistory(tasks: readonly Task[]): string[] {
  const seen = new Set<string>();
  const out: string[] = [];
  for (const task of tasks) {
    const title = collapseWhitespace(task.title ?? "");
    if (title === "") continue;
    const key = foldText(title);
    if (seen.has(key)) continue;
    seen.add(key);
    out.push(title);
  }
  return out;
}
