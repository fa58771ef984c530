import type { AppSettings } from "../../data/settings/settings";
import { memberDisplayName } from "../../data/workspace/normalizers";
import type { Member, Priority, Task } from "../../data/workspace/types";
import { fileDateStamp, safeFileNamePart } from "../../documents/fileNames";
import type { EmployeeReportPDFProps, ReportTask, TaskReportGroup } from "../../documents/types";
import type { ProjectNameOf, TaskFilters } from "./taskListing";
import type { ReportTexts } from "./taskTexts";

export const noProjectKey = "__NO_PROJECT__";
export const reportFallbackColor = "#6B7280";

export interface ProjectReportInfo {
  colorHex: string;
  priority: Priority | null;
}

export type { ReportTask, TaskReportGroup };
export type TaskReportProps = Required<EmployeeReportPDFProps>;

// The report draws with a project's colour only when it is a real #RRGGBB (or #RGB) colour.
export function reportColor(value: string | null | undefined): string {
  const text = (value ?? "").trim();
  if (/^#[0-9a-fA-F]{6}$/.test(text)) return text;
  if (/^#[0-9a-fA-F]{3}$/.test(text)) return `#${[...text.slice(1)].map((c) => c + c).join("")}`;
  return reportFallbackColor;
}

const byText = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

// One group per project among the visible tasks, ordered by project name, then key; the tasks of a
// group by position, title and creation time.
export function buildReportGroups(
  visible: readonly Task[],
  projectName: ProjectNameOf,
  projectMap: ReadonlyMap<string, ProjectReportInfo>,
  localeTag: string,
): TaskReportGroup[] {
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  const groups = new Map<string, TaskReportGroup>();
  const members = new Map<string, Task[]>();
  for (const task of visible) {
    const key = task.projectId || noProjectKey;
    let group = groups.get(key);
    if (!group) {
      const info = task.projectId ? projectMap.get(task.projectId) : undefined;
      group = {
        projectId: key,
        projectName: projectName(task.projectId),
        projectColorHex: info ? reportColor(info.colorHex) : reportFallbackColor,
        projectPriority: info?.priority ?? null,
        tasks: [],
      };
      groups.set(key, group);
      members.set(key, []);
    }
    members.get(key)!.push(task);
  }
  const sorted = [...groups.values()].sort(
    (a, b) => collator.compare(a.projectName, b.projectName) || collator.compare(a.projectId, b.projectId),
  );
  for (const group of sorted) {
    const tasks = [...members.get(group.projectId)!].sort(
      (a, b) => a.order - b.order || collator.compare(a.title ?? "", b.title ?? "") || byText(a.createdAt, b.createdAt),
    );
    group.tasks = tasks.map((task) => ({ ...task, projectName: group.projectName }));
  }
  return sorted;
}

export function employeeLabelOf(responsible: string, members: readonly Member[], texts: ReportTexts): string {
  if (responsible === "all") return texts.employeesAll;
  if (responsible === "none") return texts.unassigned;
  const member = members.find((m) => m.id === responsible);
  return member ? memberDisplayName(member) : texts.employee;
}

export function buildReportProps(input: {
  filters: TaskFilters;
  visible: readonly Task[];
  members: readonly Member[];
  projectName: ProjectNameOf;
  projectMap: ReadonlyMap<string, ProjectReportInfo>;
  localeTag: string;
  texts: ReportTexts;
  companySettings: AppSettings;
  companyLogoSrc: string | null;
}): TaskReportProps {
  const { filters, visible, members, projectName, projectMap, localeTag, texts } = input;
  const groups = buildReportGroups(visible, projectName, projectMap, localeTag);
  const responsible = filters.responsible;
  const member = responsible !== "all" && responsible !== "none" ? members.find((m) => m.id === responsible) : undefined;
  let projectLabel = texts.allProjectsLabel;
  if (filters.project !== "all") projectLabel = projectName(filters.project);
  else if (groups.length === 1) projectLabel = groups[0].projectName;
  return {
    projectLabel,
    showProjectColumn: groups.length > 1,
    employeeLabel: employeeLabelOf(responsible, members, texts),
    showEmployeeBadge: responsible !== "all" && responsible !== "none",
    employeeColorHex: member ? reportColor(member.colorHex) : reportFallbackColor,
    startDateISO: filters.startDateISO,
    endDateISO: filters.endDateISO,
    groups,
    companySettings: input.companySettings,
    companyLogoSrc: input.companyLogoSrc,
  };
}

export function taskReportFileName(employeeLabel: string, now: Date = new Date()): string {
  return `${safeFileNamePart(employeeLabel, 50)}_${fileDateStamp(now)}.pdf`;
}
