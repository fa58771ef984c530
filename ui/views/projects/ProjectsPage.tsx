import { CalendarDays, List, Plus, Search } from "lucide-react";
import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { useApp } from "../../data/settings/appContext";
import { loadSettings } from "../../data/settings/settings";
import { interpolate } from "../../data/text/i18n";
import { navIcons } from "../../data/text/navigation";
import { useClients, useMembers, useProjects, useTasks } from "../../data/workspace/hooks";
import { listMaterialsHistory } from "../../data/workspace/operations";
import { memberDisplayName } from "../../data/workspace/normalizers";
import type { Project } from "../../data/workspace/types";
import { ConfirmDeleteDialog } from "../../shell/list/ConfirmDeleteDialog";
import { EmptyListPanel } from "../../shell/list/EmptyListPanel";
import { ListPageLayout } from "../../shell/list/ListPageLayout";
import { NoResultsPanel } from "../../shell/list/NoResultsPanel";
import { useBulkDelete } from "../../shell/list/useBulkDelete";
import { useRowSelection } from "../../shell/list/useRowSelection";
import { toast } from "../../shell/toast/useToasts";
import { Button } from "../../shell/widgets/button";
import { Input } from "../../shell/widgets/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../../shell/widgets/select";
import { Tabs, TabsList, TabsTrigger } from "../../shell/widgets/tabs";
import { OperationalCalendarPanel } from "../calendar/OperationalCalendarPanel";
import { firstOfMonth } from "../calendar/monthGrid";
import { ProjectDialog } from "./ProjectDialog";
import { ProjectTable } from "./ProjectTable";
import { emptyProjectForm, formFromProject, isFormComplete, normalizeHexColor, type ProjectFormValues } from "./projectForm";
import {
  allowsReorder,
  assignableMembers,
  buildLookups,
  filterProjects,
  sortProjects,
  type ProjectSort,
  type StatusFilter,
} from "./projectList";
import { projectsPageText } from "./projectsText";

type HolidayCountry = "ES" | "none";

export function ProjectsPage() {
  const { locale, localeTag, t } = useApp();
  const text = projectsPageText(locale);
  const navigate = useNavigate();
  const { projects, createProject, updateProject, reorderProjects, deleteProject } = useProjects();
  const { clients } = useClients();
  const { members, activeMembers } = useMembers();
  const { listByProject } = useTasks();

  const [searchParams] = useSearchParams();
  const [queryClientId] = useState(() => searchParams.get("clientId") ?? "");

  const [sort, setSort] = useState<ProjectSort>("display");
  const [statusFilter, setStatusFilter] = useState<StatusFilter>("all");
  const [view, setView] = useState<"list" | "calendar">("list");
  const [search, setSearch] = useState("");
  const [dialogOpen, setDialogOpen] = useState(queryClientId !== "");
  const [editingId, setEditingId] = useState<string | null>(null);
  const [form, setForm] = useState<ProjectFormValues>(() => emptyProjectForm(queryClientId));
  const [deletingId, setDeletingId] = useState<string | null>(null);
  const [monthDate, setMonthDate] = useState(() => firstOfMonth());
  const [holidayCountry, setHolidayCountry] = useState<HolidayCountry>("ES");

  useEffect(() => {
    let mounted = true;
    loadSettings()
      .then((settings) => mounted && setHolidayCountry(settings.holidayCountry === "none" ? "none" : "ES"))
      .catch(() => mounted && setHolidayCountry("ES"));
    return () => {
      mounted = false;
    };
  }, []);

  // Every save replaces the whole document, so the client list's identity marks a new version
  // of the records: the lookups are built again only then.
  const lookups = useMemo(() => buildLookups(clients, members), [clients]); // eslint-disable-line react-hooks/exhaustive-deps
  const stableProjects = useMemo(() => projects, [clients]); // eslint-disable-line react-hooks/exhaustive-deps

  // Typing stays responsive with thousands of projects: the list follows the search a beat later.
  const deferredSearch = useDeferredValue(search);
  const visible = useMemo(
    () => filterProjects(stableProjects, statusFilter, deferredSearch, lookups),
    [stableProjects, statusFilter, deferredSearch, lookups],
  );
  const sorted = useMemo(() => sortProjects(visible, sort, localeTag, lookups), [visible, sort, localeTag, lookups]);
  const allowReorder = allowsReorder(sort, statusFilter, deferredSearch);
  const selection = useRowSelection(sorted);

  const materialsHistory = useMemo(() => listMaterialsHistory(), [clients]); // eslint-disable-line react-hooks/exhaustive-deps
  const dialogMembers = useMemo(
    () => assignableMembers(activeMembers, form.assignedTo, lookups, localeTag),
    [activeMembers.length, form.assignedTo, lookups, localeTag], // eslint-disable-line react-hooks/exhaustive-deps
  );

  const getClientName = useCallback((clientId: string) => lookups.clientName(clientId) ?? "-", [lookups]);
  const renderResponsible = useCallback(
    (assignedTo: string | null) => {
      const member = lookups.member(assignedTo);
      if (!member) return <span className="text-muted-foreground">{text.noResponsible}</span>;
      return (
        <span className="inline-flex items-center gap-2">
          <span className="h-2.5 w-2.5 shrink-0 rounded-full" style={{ backgroundColor: member.colorHex }} />
          <span>{memberDisplayName(member)}</span>
          {member.isActive ? null : <span className="text-xs text-muted-foreground">{text.inactiveSuffix}</span>}
        </span>
      );
    },
    [lookups, text],
  );

  const fail = (description: string) => toast({ title: "Error", description, variant: "destructive" });

  const openNew = () => {
    setEditingId(null);
    setForm(emptyProjectForm());
    setDialogOpen(true);
  };

  const openEdit = useCallback((project: Project) => {
    setEditingId(project.id);
    setForm(formFromProject(project));
    setDialogOpen(true);
  }, []);

  // A second press while a save is on its way would create the project twice.
  const saving = useRef(false);
  const save = async () => {
    if (saving.current) return;
    if (!isFormComplete(form)) {
      fail(text.requiredError);
      return;
    }
    const values = { ...form, colorHex: normalizeHexColor(form.colorHex) };
    saving.current = true;
    try {
      if (editingId) {
        const updated = await updateProject(editingId, values);
        if (!updated) return fail(text.updateError);
        toast({ title: text.updated });
      } else {
        const created = await createProject(values);
        if (!created) return fail(text.createError);
        toast({ title: text.created });
      }
      setDialogOpen(false);
    } finally {
      saving.current = false;
    }
  };

  const onReorderProjects = useCallback(
    async (ids: string[]) => {
      const result = await reorderProjects(ids);
      if (!result) {
        fail(projectsPageText(locale).reorderError);
        return false;
      }
      return true;
    },
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [locale],
  );

  const onOpenProject = useCallback((id: string) => navigate(`/proyectos/${id}`), [navigate]);

  const deletingProject = deletingId ? projects.find((p) => p.id === deletingId) : undefined;
  const deletingTasks = deletingId ? listByProject(deletingId).length : 0;
  const confirmDelete = async () => {
    const id = deletingId;
    setDeletingId(null);
    if (!id) return;
    const count = listByProject(id).length;
    const ok = await deleteProject(id);
    if (!ok) return fail(text.deleteError);
    toast({ title: text.deleted, description: interpolate(text.deletedDesc, { count }) });
  };

  const bulk = useBulkDelete({
    selection,
    entityKey: "bulk.entity.projects",
    deleteOne: (id) => deleteProject(id),
    failedDescription: (failed) => interpolate(text.bulkFailed, { count: failed }),
  });

  const hasProjects = projects.length > 0;
  const nothingLeft = hasProjects && visible.length === 0;

  return (
    <ListPageLayout
      className="app-page"
      title={text.title}
      action={
        <Button onClick={openNew} data-testid="project-new">
          <Plus />
          {text.newLabel}
        </Button>
      }
      search={
        <div className="app-search-wrap relative">
          <Search className="pointer-events-none absolute left-3 top-1/2 h-4 w-4 -translate-y-1/2 text-muted-foreground" />
          <Input
            className="pl-9"
            value={search}
            placeholder={text.searchPlaceholder}
            aria-label={text.searchPlaceholder}
            data-testid="project-search"
            onChange={(e) => setSearch(e.target.value)}
          />
        </div>
      }
    >
      {!hasProjects ? (
        <EmptyListPanel
          icon={navIcons.projects}
          line={text.emptyTitle}
          actionLabel={text.emptyAction}
          onAction={openNew}
          testId="projects-empty"
        />
      ) : (
        <>
          <div className="app-toolbar flex flex-col gap-3 xl:flex-row xl:items-center xl:justify-between">
            <Tabs value={view} onValueChange={(value) => setView(value as "list" | "calendar")}>
              <TabsList className="rounded-full">
                <TabsTrigger value="list" className="gap-2 rounded-full" data-testid="view-list">
                  <List className="h-4 w-4" />
                  {text.listView}
                </TabsTrigger>
                <TabsTrigger value="calendar" className="gap-2 rounded-full" data-testid="view-calendar">
                  <CalendarDays className="h-4 w-4" />
                  {text.calendarView}
                </TabsTrigger>
              </TabsList>
            </Tabs>
            <div className="flex flex-col gap-3 sm:flex-row">
              <Select value={statusFilter} onValueChange={(value) => setStatusFilter(value as StatusFilter)}>
                <SelectTrigger className="xl:w-[240px]" aria-label={text.allStatuses} data-testid="status-filter">
                  <SelectValue placeholder={text.allStatuses} />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value="all">{text.allStatuses}</SelectItem>
                  <SelectItem value="pending">{text.pending}</SelectItem>
                  <SelectItem value="in_progress">{text.inProgress}</SelectItem>
                  <SelectItem value="paused">{text.paused}</SelectItem>
                  <SelectItem value="completed">{text.completed}</SelectItem>
                  <SelectItem value="cancelled">{text.cancelled}</SelectItem>
                </SelectContent>
              </Select>
              {view === "list" ? (
                <Select value={sort} onValueChange={(value) => setSort(value as ProjectSort)}>
                  <SelectTrigger className="xl:w-[270px]" aria-label={text.manualOrder} data-testid="project-sort">
                    <SelectValue placeholder={text.manualOrder} />
                  </SelectTrigger>
                  <SelectContent>
                    <SelectItem value="display">{text.manualOrder}</SelectItem>
                    <SelectItem value="name">{text.projectAZ}</SelectItem>
                    <SelectItem value="client">{text.clientAZ}</SelectItem>
                    <SelectItem value="delivery">{text.nearestDelivery}</SelectItem>
                  </SelectContent>
                </Select>
              ) : null}
            </div>
          </div>
          {nothingLeft ? (
            <NoResultsPanel />
          ) : view === "list" ? (
            <div>
              {bulk.bar}
              <ProjectTable
                projects={sorted}
                getClientName={getClientName}
                renderResponsible={renderResponsible}
                normalizeHexColor={normalizeHexColor}
                allowReorder={allowReorder}
                onReorderProjects={onReorderProjects}
                onOpenProject={onOpenProject}
                onEditProject={openEdit}
                onDeleteProject={setDeletingId}
                selectedIds={selection.selectedIds}
                onToggle={selection.toggle}
                onToggleAll={selection.toggleAll}
                isAllSelected={selection.isAllSelected}
                selectAllLabel={t("bulk.selectAll")}
              />
            </div>
          ) : (
            <OperationalCalendarPanel
              monthDate={monthDate}
              onMonthChange={setMonthDate}
              projects={visible}
              clients={clients}
              holidayCountry={holidayCountry}
            />
          )}
        </>
      )}

      <ProjectDialog
        open={dialogOpen}
        editingId={editingId}
        form={form}
        clients={clients}
        assignableMembers={dialogMembers}
        materialsHistory={materialsHistory}
        onOpenChange={setDialogOpen}
        onFormChange={setForm}
        onSave={() => void save()}
      />

      <ConfirmDeleteDialog
        open={deletingId !== null}
        title={text.deleteTitle(deletingProject?.name ?? "")}
        description={text.deleteDesc}
        warning={
          deletingTasks > 0 ? (
            <p className="text-sm font-semibold text-destructive" data-testid="delete-cascade">
              {interpolate(text.deleteCascade, { count: deletingTasks })}
            </p>
          ) : null
        }
        onConfirm={() => void confirmDelete()}
        onClose={() => setDeletingId(null)}
        testId="project-delete-confirm"
      />
      {bulk.dialog}
    </ListPageLayout>
  );
}
