import { FileText, Loader2, Printer } from "lucide-react";
import { useMemo, useRef, useState } from "react";
import { useApp } from "../../data/settings/appContext";
import { memberDisplayName } from "../../data/workspace/normalizers";
import type { Member, Project, Task, TaskStatus } from "../../data/workspace/types";
import { toast } from "../../shell/toast/useToasts";
import { Button } from "../../shell/widgets/button";
import { DateField } from "../../shell/widgets/DateField";
import { ChoiceSelect, type Choice } from "./ChoiceSelect";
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

  // Choice lists are built once per list and language, so typing in the page's search rebuilds
  // none of them.
  const projectChoices = useMemo<Choice[]>(
    () => [{ value: "all", label: texts.projectsAll }, ...props.sortedProjects.map((p) => ({ value: p.id, label: p.name }))],
    [props.sortedProjects, texts],
  );
  const statusChoices = useMemo<Choice[]>(
    () => [
      { value: "all", label: texts.statusesAll },
      { value: "pendiente", label: texts.pending },
      { value: "en_curso", label: texts.inProgress },
      { value: "finalizada", label: texts.completed },
    ],
    [texts],
  );
  const memberChoices = useMemo<Choice[]>(
    () => [
      { value: "all", label: texts.employeesAll },
      { value: "none", label: texts.unassigned },
      ...props.filterMembers.map((m) => ({
        value: m.id,
        label: `${memberDisplayName(m)}${m.isActive === true ? "" : texts.inactiveLabel}`,
      })),
    ],
    [props.filterMembers, texts],
  );

  return (
    <div className="app-toolbar space-y-4" data-testid="task-report-panel">
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2 xl:grid-cols-[1fr_1fr_1fr_160px_160px]">
        <ChoiceSelect
          value={props.filterProject}
          onValueChange={props.onFilterProjectChange}
          choices={projectChoices}
          triggerClassName={selectLook}
          aria-label={texts.projectFilter}
          data-testid="filter-project"
        />
        <ChoiceSelect
          value={props.filterStatus}
          onValueChange={props.onFilterStatusChange as (value: string) => void}
          choices={statusChoices}
          triggerClassName={selectLook}
          aria-label={texts.statusFilter}
          data-testid="filter-status"
        />
        <ChoiceSelect
          value={props.filterResponsible}
          onValueChange={props.onFilterResponsibleChange}
          choices={memberChoices}
          triggerClassName={selectLook}
          aria-label={texts.responsibleFilter}
          data-testid="filter-responsible"
        />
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

