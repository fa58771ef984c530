import { FileText, Loader2, Printer } from "lucide-react";
import { memo, useMemo, useRef, useState } from "react";
import { useApp } from "../../data/settings/appContext";
import { memberDisplayName } from "../../data/workspace/normalizers";
import type { Member, Project, Task, TaskStatus } from "../../data/workspace/types";
import { toast } from "../../shell/toast/useToasts";
import { Button } from "../../shell/widgets/button";
import { DateField } from "../../shell/widgets/DateField";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../../shell/widgets/select";
import type { ProjectNameOf, TaskFilters } from "./taskListing";
import { exportTaskReport, printTaskReport } from "./taskReportOutput";
import type { ProjectReportInfo } from "./taskReport";
import { reportTexts } from "./taskTexts";

export interface TaskReportPanelProps {
  filterProject: string;
  onFilterProjectChange: (value: string) => void;
  filterStatus: "all" | TaskStatus;
  onFilterStatusChange: (value: "all" | TaskStatus) => void;
  filterResponsible: string;
  onFilterResponsibleChange: (value: string) => void;
  filterStartDateISO: string;
  onFilterStartDateChange: (value: string) => void;
  filterEndDateISO: string;
  onFilterEndDateChange: (value: string) => void;
  filterRangeValid: boolean;
  filteredCount: number;
  sortedProjects: readonly Project[];
  filterMembers: readonly Member[];
  members: readonly Member[];
  projectName: ProjectNameOf;
  projectMap: ReadonlyMap<string, ProjectReportInfo>;
  filteredTasks: readonly Task[];
}

const selectLook = "h-11 rounded-2xl bg-background/55";
const dateLook = "h-10 w-full rounded-2xl bg-background/55";
const actionLook = "h-10 min-w-40 rounded-xl";

// Long choice lists are built once per list, so typing in the page's search does not rebuild them.
const ProjectOptions = memo(function ProjectOptions({ projects, allLabel }: { projects: readonly Project[]; allLabel: string }) {
  return (
    <>
      <SelectItem value="all">{allLabel}</SelectItem>
      {projects.map((project) => (
        <SelectItem key={project.id} value={project.id}>
          {project.name}
        </SelectItem>
      ))}
    </>
  );
});

const MemberOptions = memo(function MemberOptions({
  members,
  allLabel,
  noneLabel,
  inactiveLabel,
}: {
  members: readonly Member[];
  allLabel: string;
  noneLabel: string;
  inactiveLabel: string;
}) {
  return (
    <>
      <SelectItem value="all">{allLabel}</SelectItem>
      <SelectItem value="none">{noneLabel}</SelectItem>
      {members.map((member) => (
        <SelectItem key={member.id} value={member.id}>
          {memberDisplayName(member)}
          {member.isActive === true ? "" : inactiveLabel}
        </SelectItem>
      ))}
    </>
  );
});

export function TaskReportPanel(props: TaskReportPanelProps) {
  const { locale, localeTag, t } = useApp();
  const texts = reportTexts(locale);
  const [busy, setBusy] = useState(false);
  const busyRef = useRef(false);

  // A report is made of the filters and the visible tasks as they are when the button is pressed.
  const run = async (action: "print" | "export") => {
    if (busyRef.current) return;
    if (!props.filterRangeValid) {
      toast({ title: texts.error, description: texts.rangeError, variant: "destructive" });
      return;
    }
    const input = {
      filters: {
        project: props.filterProject,
        status: props.filterStatus,
        responsible: props.filterResponsible,
        startDateISO: props.filterStartDateISO,
        endDateISO: props.filterEndDateISO,
      } satisfies TaskFilters,
      visible: props.filteredTasks,
      members: props.members,
      projectName: props.projectName,
      projectMap: props.projectMap,
      localeTag,
      texts,
    };
    busyRef.current = true;
    setBusy(true);
    try {
      if (action === "print") await printTaskReport(input);
      else await exportTaskReport(input);
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  };

  const statusOptions = useMemo(
    () => [
      { value: "pendiente", label: texts.pending },
      { value: "en_curso", label: texts.inProgress },
      { value: "finalizada", label: texts.completed },
    ],
    [texts],
  );

  return (
    <div className="app-toolbar space-y-4" data-testid="task-report-panel">
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2 xl:grid-cols-[1fr_1fr_1fr_160px_160px]">
        <Select value={props.filterProject} onValueChange={props.onFilterProjectChange}>
          <SelectTrigger className={selectLook} aria-label={texts.projectFilter} data-testid="filter-project">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <ProjectOptions projects={props.sortedProjects} allLabel={texts.projectsAll} />
          </SelectContent>
        </Select>
        <Select value={props.filterStatus} onValueChange={(value) => props.onFilterStatusChange(value as "all" | TaskStatus)}>
          <SelectTrigger className={selectLook} aria-label={texts.statusFilter} data-testid="filter-status">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <SelectItem value="all">{texts.statusesAll}</SelectItem>
            {statusOptions.map((option) => (
              <SelectItem key={option.value} value={option.value}>
                {option.label}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <Select value={props.filterResponsible} onValueChange={props.onFilterResponsibleChange}>
          <SelectTrigger className={selectLook} aria-label={texts.responsibleFilter} data-testid="filter-responsible">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            <MemberOptions
              members={props.filterMembers}
              allLabel={texts.employeesAll}
              noneLabel={texts.unassigned}
              inactiveLabel={texts.inactiveLabel}
            />
          </SelectContent>
        </Select>
        <DateField
          aria-label={texts.startFilter}
          value={props.filterStartDateISO}
          placeholder={texts.startFilter}
          className={dateLook}
          onChange={props.onFilterStartDateChange}
        />
        <DateField
          aria-label={texts.endFilter}
          value={props.filterEndDateISO}
          placeholder={texts.endFilter}
          className={dateLook}
          onChange={props.onFilterEndDateChange}
        />
      </div>
      <div className="flex flex-wrap items-center justify-end gap-2">
        <span
          className="inline-flex h-10 items-center rounded-full border border-border/70 bg-background/45 px-4 text-xs text-muted-foreground"
          data-testid="task-count"
        >
          {`${props.filteredCount} ${texts.countUnit}`}
        </span>
        <Button variant="outline" className={actionLook} disabled={busy} onClick={() => void run("print")} data-testid="report-print">
          {busy ? <Loader2 className="animate-spin" /> : <Printer />}
          {t("common.print")}
        </Button>
        <Button className={actionLook} disabled={busy} onClick={() => void run("export")} data-testid="report-export">
          {busy ? <Loader2 className="animate-spin" /> : <FileText />}
          {t("common.exportPdf")}
        </Button>
      </div>
      {props.filterRangeValid ? null : (
        <p className="text-xs text-destructive" data-testid="invalid-range">
          {texts.invalidRange}
        </p>
      )}
    </div>
  );
}

