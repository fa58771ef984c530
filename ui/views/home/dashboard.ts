import { textRanks } from "../../data/workspace/textRanks";
import type { Client, Member, Project, Task } from "../../data/workspace/types";

// All date work on the dashboard is in local calendar days, each a local midnight, compared as
// instants; a date is never compared as text here.
export function todayAtMidnight(now: Date = new Date()): Date {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate());
}

export function parseLocalDay(text: string | null | undefined): Date | undefined {
  if (!text) return undefined;
  const [year, month, day] = text.split("-").slice(0, 3).map((part) => Number(part));
  if (!year || !month || !day) return undefined;
  const date = new Date(2000, 0, 1);
  date.setFullYear(year, month - 1, day);
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return undefined;
  return date;
}

export function plusDays(date: Date, days: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days);
}

// parseLocalDay as a time, read once per distinct text: thousands of records share a few dates.
function localDayTimes(): (text: string | null | undefined) => number | undefined {
  const times = new Map<string | null | undefined, number | undefined>();
  return (text) => {
    if (times.has(text)) return times.get(text);
    const time = parseLocalDay(text)?.getTime();
    times.set(text, time);
    return time;
  };
}

const closed = (project: Project) => project.status === "completed" || project.status === "cancelled";

export interface DashboardCounts {
  clients: number;
  projects: number;
  tasks: number;
  employees: number;
  calendar: number;
}

export function dashboardCounts(
  data: { clients: readonly Client[]; projects: readonly Project[]; tasks: readonly Task[]; activeMembers: readonly Member[] },
  today: Date,
): DashboardCounts {
  const from = today.getTime();
  const horizon = plusDays(today, 7).getTime();
  const dayOf = localDayTimes();
  return {
    clients: data.clients.length,
    projects: data.projects.filter((p) => p.status === "in_progress").length,
    tasks: data.tasks.filter((t) => t.status === "pendiente").length,
    employees: data.activeMembers.length,
    calendar: data.projects.filter((p) => {
      if (closed(p)) return false;
      const day = dayOf(p.deliveryDateISO);
      return day !== undefined && day >= from && day <= horizon;
    }).length,
  };
}

const priorityRank = { urgent: 0, high: 1 } as const;

// Urgent before high, then by delivery (none last), then by name; a stable sort keeps the manual
// order of what is still equal.
export function urgentProjects(projects: readonly Project[], localeTag: string): Project[] {
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  const dayOf = localDayTimes();
  const shown = projects.filter((p) => (p.priority === "urgent" || p.priority === "high") && !closed(p));
  const names = textRanks(shown.map((p) => p.name ?? ""), collator.compare);
  const rows = shown.map((project) => ({ project, day: dayOf(project.deliveryDateISO), name: names.get(project.name ?? "")! }));
  rows.sort((a, b) => {
    const rank = priorityRank[a.project.priority as "urgent" | "high"] - priorityRank[b.project.priority as "urgent" | "high"];
    if (rank) return rank;
    if (a.day !== b.day) {
      if (a.day === undefined) return 1;
      if (b.day === undefined) return -1;
      return a.day - b.day;
    }
    return a.name - b.name;
  });
  return rows.map((row) => row.project);
}

export type WatchUrgency = "overdue" | "upcoming";

export interface WatchItem {
  task: Task;
  project: Project;
  urgency: WatchUrgency;
}

// Open tasks already past their end, or ending within three days; the project's own state does not
// matter, only that it exists.
export function tasksToWatch(
  tasks: readonly Task[],
  projectsById: ReadonlyMap<string, Project>,
  today: Date,
  localeTag: string,
): WatchItem[] {
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  const from = today.getTime();
  const horizon = plusDays(today, 3).getTime();
  const dayOf = localDayTimes();
  const items: (WatchItem & { end: number; title: number })[] = [];
  for (const task of tasks) {
    if (task.status === "finalizada") continue;
    const end = dayOf(task.endDateISO);
    if (end === undefined) continue;
    const project = projectsById.get(task.projectId);
    if (!project) continue;
    let urgency: WatchUrgency;
    if (end < from) urgency = "overdue";
    else if (end <= horizon) urgency = "upcoming";
    else continue;
    items.push({ task, project, urgency, end, title: 0 });
  }
  // A workshop behind on its work may have thousands of open tasks ending the same day.
  const titles = textRanks(items.map((item) => item.task.title ?? ""), collator.compare);
  for (const item of items) item.title = titles.get(item.task.title ?? "")!;
  items.sort((a, b) => a.end - b.end || a.title - b.title);
  return items.map(({ task, project, urgency }) => ({ task, project, urgency }));
}
