import { Plus, Search } from "lucide-react";
import { useCallback, useEffect, useMemo, useState } from "react";
import { useApp } from "../../data/settings/appContext";
import { interpolate } from "../../data/text/i18n";
import { navIcons } from "../../data/text/navigation";
import { useMembers, useProjects, useTasks } from "../../data/workspace/hooks";
import type { Member, Project, TaskStatus } from "../../data/workspace/types";
import { ConfirmDeleteDialog } from "../../shell/list/ConfirmDeleteDialog";
import { EmptyListPanel } from "../../shell/list/EmptyListPanel";
import { ListPageLayout } from "../../shell/list/ListPageLayout";
import { NoResultsPanel } from "../../shell/list/NoResultsPanel";
import { useBulkDelete } from "../../shell/list/useBulkDelete";
import { useRowSelection } from "../../shell/list/useRowSelection";
import { useStableList } from "../../shell/list/useStableList";
import { toast } from "../../shell/toast/useToasts";
import { Button } from "../../shell/widgets/button";
import { Input } from "../../shell/widgets/input";
import { TaskDialog } from "./TaskDialog";
import {
  buildTitleHistory,
  initialFilters,
  isFilterRangeValid,
  isReorderAllowed,
  memberIndex,
  projectNameLookup,
  searchKeys,
  selectableMembersFor,
  sortMembersByName,
  sortProjectsByName,
  sortTasksForDisplay,
  visibleTasks,
  type TaskFilters,
} from "./taskListing";
import type { ProjectReportInfo } from "./taskReport";
import { TaskReportPanel } from "./TaskReportPanel";
import { TaskTable } from "./TaskTable";
import { pageTexts } from "./taskTexts";
import { useTaskEditor } from "./useTaskEditor";

const noTitles: readonly string[] = [];

export function TasksPage() {
  const { locale, localeTag, t } = useApp();
  const texts = pageTexts(locale);
  const { tasks, createTask, updateTask, reorderTasksInProject, deleteTask } = useTasks();
  const projects = useStableList<Project>(useProjects().projects);
  const membersHook = useMembers();
  const members = useStableList<Member>(membersHook.members);
  const activeMembers = useStableList<Member>(membersHook.activeMembers);

  const [search, setSearch] = useState("");
  const [filters, setFilters] = useState<TaskFilters>(initialFilters);
  const [taskToDelete, setTaskToDelete] = useState<string | null>(null);
  const editor = useTaskEditor({ createTask, updateTask });

  const projectName = useMemo(() => projectNameLookup(projects), [projects]);
  const membersById = useMemo(() => memberIndex(members), [members]);
  const getMember = useCallback((memberId: string) => membersById.get(memberId), [membersById]);
  const sortedProjects = useMemo(() => sortProjectsByName(projects, localeTag), [projects, localeTag]);
  const filterMembers = useMemo(() => sortMembersByName(members, localeTag), [members, localeTag]);
  const projectMap = useMemo(() => {
    const map = new Map<string, ProjectReportInfo>();
    for (const project of projects) map.set(project.id, { colorHex: project.colorHex, priority: project.priority });
    return map;
  }, [projects]);
  // Only the open dialog offers earlier titles.
  const titleHistory = useMemo(() => (editor.open ? buildTitleHistory(tasks) : noTitles), [tasks, editor.open]);
  const selectableMembers = useMemo(
    () => selectableMembersFor(activeMembers, members, editor.form.memberId),
    [activeMembers, members, editor.form.memberId],
  );

  // Sorting and the folded search texts depend only on the records, not on what is typed. The
  // search texts are made just after the page is shown (or by the first search, if sooner).
  const ordered = useMemo(() => {
    const sorted = sortTasksForDisplay(tasks, projectName, localeTag);
    let keys: string[] | null = null;
    return { sorted, keys: () => (keys ??= searchKeys(sorted, projectName, membersById)) };
  }, [tasks, projectName, membersById, localeTag]);
  useEffect(() => {
    const timer = setTimeout(ordered.keys, 0);
    return () => clearTimeout(timer);
  }, [ordered]);
  const filteredTasks = useMemo(
    () => visibleTasks(ordered.sorted, ordered.keys, filters, search),
    [ordered, filters, search],
  );
  const filterRangeValid = isFilterRangeValid(filters);
  const allowReorder = isReorderAllowed(search, filters);
  const selection = useRowSelection(filteredTasks);
  const bulk = useBulkDelete({
    selection,
    entityKey: "bulk.entity.tasks",
    deleteOne: (id) => deleteTask(id),
    failedDescription: (failed) => interpolate(texts.bulkFailed, { n: failed }),
  });

  const setFilter = useCallback(
    <K extends keyof TaskFilters>(key: K) =>
      (value: TaskFilters[K]) =>
        setFilters((prev) => (prev[key] === value ? prev : { ...prev, [key]: value })),
    [],
  );
  const filterSetters = useMemo(
    () => ({
      onFilterProjectChange: setFilter("project"),
      onFilterStatusChange: setFilter("status") as (value: "all" | TaskStatus) => void,
      onFilterResponsibleChange: setFilter("responsible"),
      onFilterStartDateChange: setFilter("startDateISO"),
      onFilterEndDateChange: setFilter("endDateISO"),
    }),
    [setFilter],
  );

  const onReorderTasks = async (projectId: string, ids: string[]) => {
    const result = await reorderTasksInProject(projectId, ids);
    if (!result) {
      toast({ title: texts.error, description: texts.reorderError, variant: "destructive" });
      return false;
    }
    return true;
  };

  const confirmDelete = async () => {
    const id = taskToDelete;
    setTaskToDelete(null);
    if (!id) return;
    if (await deleteTask(id)) toast({ title: texts.deleted });
    else toast({ title: texts.error, description: texts.deleteError, variant: "destructive" });
  };


  let body;
  if (tasks.length === 0) {
    body = (
      <EmptyListPanel
        icon={navIcons.tasks}
        line={texts.emptyTitle}
        lineClassName="text-lg font-medium"
        actionLabel={texts.emptyAction}
        onAction={() => editor.openNew()}
        testId="tasks-empty"
      />
    );
  } else {
    body = (
      <>
        <TaskReportPanel
          filterProject={filters.project}
          filterStatus={filters.status}
          filterResponsible={filters.responsible}
          filterStartDateISO={filters.startDateISO}
          filterEndDateISO={filters.endDateISO}
          {...filterSetters}
          filterRangeValid={filterRangeValid}
          filteredCount={filteredTasks.length}
          sortedProjects={sortedProjects}
          filterMembers={filterMembers}
          members={members}
          projectName={projectName}
          projectMap={projectMap}
          filteredTasks={filteredTasks}
        />
        {filteredTasks.length === 0 ? (
          <NoResultsPanel />
        ) : (
          <div>
            {bulk.bar}
            <TaskTable
              tasks={filteredTasks}
              getMember={getMember}
              getProjectName={projectName}
              allowReorder={allowReorder}
              onReorderTasks={onReorderTasks}
              onEdit={editor.openEdit}
              onDelete={setTaskToDelete}
              selectedIds={selection.selectedIds}
              onToggle={selection.toggle}
              onToggleAll={selection.toggleAll}
              isAllSelected={selection.isAllSelected}
              selectAllLabel={t("bulk.selectAll")}
            />
          </div>
        )}
      </>
    );
  }

  return (
    <ListPageLayout
      className="app-page"
      title={texts.title}
      action={
        <Button className="h-10 px-4" onClick={() => editor.openNew()} data-testid="task-new">
          <Plus />
          {texts.newLabel}
        </Button>
      }
      search={
        <div className="app-search-wrap">
          <Search className="pointer-events-none absolute left-3 top-1/2 h-4 w-4 -translate-y-1/2 text-muted-foreground" />
          <Input
            type="search"
            value={search}
            placeholder={texts.searchPlaceholder}
            aria-label={texts.searchPlaceholder}
            className="h-12 rounded-2xl bg-card/80 pl-10"
            onChange={(event) => setSearch(event.target.value)}
            data-testid="task-search"
          />
        </div>
      }
    >
      {body}
      <TaskDialog
        open={editor.open}
        editingId={editor.editingId}
        form={editor.form}
        sortedProjects={sortedProjects}
        selectableMembers={selectableMembers}
        titleHistory={titleHistory}
        onOpenChange={editor.onOpenChange}
        onFormChange={editor.onFormChange}
        onSave={() => void editor.onSave()}
      />
      <ConfirmDeleteDialog
        open={taskToDelete !== null}
        title={texts.deleteTitle}
        description={texts.deleteDesc}
        onConfirm={() => void confirmDelete()}
        onClose={() => setTaskToDelete(null)}
        confirmTestId="task-delete-confirm"
      />
      {bulk.dialog}
    </ListPageLayout>
  );
}
