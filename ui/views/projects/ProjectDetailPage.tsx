import { ArrowLeft, FileText, Loader2, Printer } from "lucide-react";
import { useMemo, useState, type ReactNode } from "react";
import { useNavigate, useParams } from "react-router";
import { useApp } from "../../data/settings/appContext";
import { loadSettings, resolveLogoSource } from "../../data/settings/settings";
import { compareByOrder } from "../../data/workspace/comparators";
import { useClients, useMembers, useProjects, useTasks } from "../../data/workspace/hooks";
import { memberDisplayName } from "../../data/workspace/normalizers";
import type { Member, ProjectStatus } from "../../data/workspace/types";
import { toast } from "../../shell/toast/useToasts";
import { Button } from "../../shell/widgets/button";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../../shell/widgets/select";
import { BudgetEditor } from "../budgets/BudgetEditor";
import { fileDateStamp, renderProjectPdf, safeFileNamePart } from "../../documents";
import { runExportFlow, runPrintFlow } from "../../documents/documentFlow";
import { projectStatuses } from "./projectForm";
import { projectSheetText } from "./projectSheetText";
import { projectStatusFamily } from "./projectsText";
import { StatusBadge } from "./ProjectTable";

const priorityFamily: Record<string, string> = { urgent: "red", high: "amber", normal: "neutral" };
const taskStatusFamily: Record<string, string> = { pendiente: "secondary", en_curso: "amber", finalizada: "emerald" };

export function projectSheetFileName(clientName: string, projectName: string, stamp: string): string {
  return `${safeFileNamePart(clientName, 50)}_${safeFileNamePart(projectName, 50)}_${stamp}.pdf`;
}

export function DetailField({ label, value }: { label: string; value: string }) {
  return (
    <div className="rounded-[22px] border bg-muted/20 p-4">
      <p className="text-xs font-medium uppercase tracking-[0.16em] text-muted-foreground">{label}</p>
      <p className="mt-2 text-sm leading-6 break-words">{value || "-"}</p>
    </div>
  );
}

function Pill({ children }: { children: ReactNode }) {
  return (
    <span className="inline-flex items-center rounded-full border bg-muted/40 px-3 py-1 text-xs font-medium" data-testid="task-count">
      {children}
    </span>
  );
}

export function ProjectDetailPage() {
  const { id = "" } = useParams();
  const navigate = useNavigate();
  const { locale, formatDate, t } = useApp();
  const text = projectSheetText(locale);
  const { projects, updateProject } = useProjects();
  const { clients } = useClients();
  const { members } = useMembers();
  const { listByProject } = useTasks();

  const project = id ? projects.find((p) => p.id === id) : undefined;
  const client = project ? clients.find((c) => c.id === project.clientId) : undefined;
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const tasks = useMemo(() => (id ? [...listByProject(id)].sort(compareByOrder) : []), [id]);
  const memberOf = (memberId: string | null | undefined): Member | undefined => {
    const key = (memberId ?? "").trim();
    return key ? members.find((m) => m.id === key) : undefined;
  };
  const responsible = project ? memberOf(project.assignedTo) : undefined;

  const [busy, setBusy] = useState(false);
  const [savingField, setSavingField] = useState<"status" | null>(null);

  if (!project) {
    return (
      <div className="py-20 text-center text-muted-foreground" data-testid="project-not-found">
        <p>{text.notFound}</p>
        <Button variant="link" onClick={() => navigate("/proyectos")}>
          {text.back}
        </Button>
      </div>
    );
  }

  const renderProjectSheetPdf = async () => {
    if (!project || !client) throw new Error(text.notFound);
    const companySettings = await loadSettings();
    return renderProjectPdf({
      client,
      project,
      tasks,
      members,
      companySettings,
      companyLogoSrc: resolveLogoSource(companySettings),
    });
  };
  const fileName = () => projectSheetFileName(client?.name ?? "", project.name, fileDateStamp());

  const print = async () => {
    if (!client || busy) return;
    setBusy(true);
    await runPrintFlow({
      render: renderProjectSheetPdf,
      fileName,
      title: text.previewTitle,
      done: { title: text.previewReady, description: text.previewReadyDesc },
      failed: { title: text.printError, description: text.printErrorDesc },
    });
    setBusy(false);
  };

  const exportPdf = async () => {
    if (!client || busy) return;
    setBusy(true);
    await runExportFlow({
      render: renderProjectSheetPdf,
      fileName,
      doneTitle: text.exported,
      failed: () => ({ title: text.exportError, description: text.exportErrorDesc }),
    });
    setBusy(false);
  };

  const changeStatus = async (status: ProjectStatus) => {
    if (status === project.status || savingField) return;
    setSavingField("status");
    const saved = await updateProject(project.id, { status });
    if (saved) toast({ title: text.statusSaved });
    else toast({ title: "Error", description: text.statusError, variant: "destructive" });
    setSavingField(null);
  };

  const taskCount = (
    <Pill>
      {tasks.length} {text.linkedTasks}
    </Pill>
  );
  const clientFields = client
    ? (
        [
          [text.contactPerson, client.contactPerson],
          [text.phone, client.phone],
          [text.email, client.email],
          [text.cifNif, client.cifNif],
          [text.address, client.address],
          [text.notes, client.notes],
        ] as const
      ).filter(([, value]) => (value ?? "") !== "")
    : [];

  return (
    <div className="app-page" data-testid="project-sheet">
      <div className="app-page-header print:hidden">
        <Button variant="ghost" onClick={() => navigate("/proyectos")} data-testid="sheet-back">
          <ArrowLeft />
          {text.back}
        </Button>
        <div className="flex flex-wrap gap-3">
          <Button variant="outline" className="h-10 min-w-[160px]" disabled={busy} onClick={() => void print()} data-testid="sheet-print">
            {busy ? <Loader2 className="animate-spin" /> : <Printer />}
            {t("common.print")}
          </Button>
          <Button className="h-10 min-w-[160px]" disabled={busy} onClick={() => void exportPdf()} data-testid="sheet-export">
            {busy ? <Loader2 className="animate-spin" /> : <FileText />}
            {t("common.exportPdf")}
          </Button>
        </div>
      </div>

      <section className="app-panel p-5 sm:p-6">
        <p className="app-section-title">{text.identitySection}</p>
        <h1 className="mt-1 text-2xl font-bold" data-testid="sheet-title">
          {project.name}
        </h1>
        {client ? <p className="mt-1 text-sm text-muted-foreground">{client.name}</p> : null}
        <div className="mt-3 flex flex-wrap gap-2" data-testid="sheet-badges">
          {project.priority ? (
            <StatusBadge family={priorityFamily[project.priority] ?? "neutral"}>{text.priority[project.priority]}</StatusBadge>
          ) : null}
          <StatusBadge family={projectStatusFamily[project.status] ?? "neutral"}>{text.projectStatus[project.status]}</StatusBadge>
        </div>
        {project.notes ? (
          <div className="mt-4 rounded-[22px] border bg-muted/20 p-4">
            <p className="text-xs font-medium uppercase tracking-[0.16em] text-muted-foreground">{text.notesLabel}</p>
            <p className="mt-2 whitespace-pre-wrap text-sm text-muted-foreground">{project.notes}</p>
          </div>
        ) : null}
      </section>

      <section className="app-panel p-5 sm:p-6">
        <div className="flex flex-col gap-3 sm:flex-row sm:items-start sm:justify-between">
          <div>
            <p className="app-section-title">{text.dataSection}</p>
            <h2 className="text-lg font-semibold">{text.dataHeading}</h2>
          </div>
          {taskCount}
        </div>
        <div className="mt-5 grid gap-4 xl:grid-cols-[minmax(0,1fr)_340px]">
          <div className="grid gap-4 md:grid-cols-2">
            <DetailField label={text.client} value={client?.name ?? "-"} />
            <DetailField label={text.start} value={formatDate(project.startDateISO)} />
            <DetailField label={text.delivery} value={formatDate(project.deliveryDateISO)} />
            <DetailField label={text.scale} value={project.scaleModel} />
            <DetailField label={text.dimensions} value={project.dimensions} />
            <DetailField label={text.materials} value={project.materials} />
          </div>
          <div className="space-y-4 rounded-[22px] border p-4">
            <p className="app-section-title">{text.management}</p>
            <div className="space-y-2">
              <p className="text-sm font-medium">{text.statusSelect}</p>
              <Select value={project.status} disabled={savingField !== null} onValueChange={(value) => void changeStatus(value as ProjectStatus)}>
                <SelectTrigger aria-label={text.statusSelect} data-testid="sheet-status">
                  <SelectValue placeholder={text.projectStatus.pending} />
                </SelectTrigger>
                <SelectContent>
                  {projectStatuses.map((status) => (
                    <SelectItem key={status} value={status}>
                      {text.projectStatus[status]}
                    </SelectItem>
                  ))}
                </SelectContent>
              </Select>
            </div>
            <DetailField label={text.currentResponsible} value={responsible ? memberDisplayName(responsible) : text.noResponsible} />
          </div>
        </div>
      </section>

      {client ? (
        <section className="app-panel p-5 sm:p-6" data-testid="sheet-client">
          <p className="app-section-title">{text.clientSection}</p>
          <h2 className="text-lg font-semibold">{text.clientHeading}</h2>
          {clientFields.length > 0 ? (
            <div className="mt-5 grid gap-4 md:grid-cols-2 xl:grid-cols-3">
              {clientFields.map(([label, value]) => (
                <DetailField key={label} label={label} value={value} />
              ))}
            </div>
          ) : null}
        </section>
      ) : null}

      {client ? <BudgetEditor projectId={project.id} project={project} client={client} /> : null}

      <section className="app-panel p-5 sm:p-6" data-testid="sheet-tasks">
        <div className="flex flex-col gap-3 sm:flex-row sm:items-start sm:justify-between">
          <div>
            <p className="app-section-title">{text.tasksSection}</p>
            <h2 className="text-lg font-semibold">{text.tasksHeading}</h2>
            <p className="mt-1 text-sm text-muted-foreground">{text.tasksDescription}</p>
          </div>
          {taskCount}
        </div>
        {tasks.length === 0 ? (
          <div className="mt-5 rounded-[22px] border border-dashed py-10 text-center text-sm text-muted-foreground">{text.noTasks}</div>
        ) : (
          <div className="app-table-panel mt-5">
            <table className="w-full border-collapse text-sm">
              <thead>
                <tr className="border-b bg-muted/40 text-left text-xs font-semibold uppercase tracking-[0.18em] text-muted-foreground">
                  <th className="w-12 px-3 py-3">{text.colOrder}</th>
                  <th className="px-3 py-3">{text.colTask}</th>
                  <th className="px-3 py-3">{text.colStart}</th>
                  <th className="px-3 py-3">{text.colEnd}</th>
                  <th className="px-3 py-3">{text.colDuration}</th>
                  <th className="px-3 py-3">{text.colResponsible}</th>
                  <th className="px-3 py-3">{text.colStatus}</th>
                  <th className="hidden px-3 py-3 lg:table-cell">{text.colNotes}</th>
                </tr>
              </thead>
              <tbody>
                {tasks.map((task) => {
                  const member = memberOf(task.memberId);
                  return (
                    <tr key={task.id} className="border-b last:border-b-0" data-testid="sheet-task">
                      <td className="w-12 px-3 py-3 text-muted-foreground">{task.order}</td>
                      <td className="px-3 py-3 font-medium">{task.title}</td>
                      <td className="whitespace-nowrap px-3 py-3">{formatDate(task.startDateISO)}</td>
                      <td className="whitespace-nowrap px-3 py-3">{formatDate(task.endDateISO)}</td>
                      <td className="whitespace-nowrap px-3 py-3">
                        {task.durationDays} {text.daySuffix}
                      </td>
                      <td className="px-3 py-3">
                        {member ? (
                          <span className="inline-flex items-center gap-2">
                            <span className="h-2.5 w-2.5 shrink-0 rounded-full" style={{ backgroundColor: member.colorHex }} />
                            {memberDisplayName(member)}
                          </span>
                        ) : (
                          <span className="text-muted-foreground">-</span>
                        )}
                      </td>
                      <td className="px-3 py-3">
                        <StatusBadge family={taskStatusFamily[task.status] ?? "secondary"}>{text.taskStatus[task.status] ?? task.status}</StatusBadge>
                      </td>
                      <td className="hidden max-w-[240px] truncate px-3 py-3 text-xs text-muted-foreground lg:table-cell">
                        {task.notes || "-"}
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
        )}
      </section>
    </div>
  );
}

