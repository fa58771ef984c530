import {
  closestCenter,
  DndContext,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragStartEvent,
} from "@dnd-kit/core";
import { SortableContext, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { useApp } from "../../data/settings/appContext";
import type { Member, Task } from "../../data/workspace/types";
import { useRowWindow } from "../../shell/list/useRowWindow";
import { Checkbox } from "../../shell/widgets/checkbox";
import { applyDrop } from "./taskReorder";
import { rowHeight, TaskRow, type TaskRowLabels } from "./TaskRow";
import { tableTexts } from "./taskTexts";

export interface TaskTableProps {
  tasks: readonly Task[];
  getMember: (memberId: string) => Member | undefined;
  getProjectName: (projectId: string) => string;
  allowReorder: boolean;
  onReorderTasks: (projectId: string, ids: string[]) => Promise<boolean>;
  onEdit: (task: Task) => void;
  onDelete: (taskId: string) => void;
  selectedIds?: ReadonlySet<string>;
  onToggle?: (taskId: string) => void;
  onToggleAll?: () => void;
  isAllSelected: boolean;
  selectAllLabel: string;
}

const wideQuery = "(min-width: 768px)";
function subscribeWide(onChange: () => void) {
  if (typeof window === "undefined" || typeof window.matchMedia !== "function") return () => {};
  const query = window.matchMedia(wideQuery);
  query.addEventListener("change", onChange);
  return () => query.removeEventListener("change", onChange);
}
const isWide = () => (typeof window !== "undefined" && typeof window.matchMedia === "function" ? window.matchMedia(wideQuery).matches : true);

// One column template for the header and every row, so the rows line up however few are drawn.
export function columnTemplate(select: boolean, handle: boolean, wide: boolean): string {
  return [
    select ? "44px" : null,
    handle ? "44px" : null,
    "48px",
    "minmax(180px, 1.4fr)",
    wide ? "minmax(120px, 1fr)" : null,
    "112px",
    "112px",
    wide ? "64px" : null,
    "minmax(150px, 1fr)",
    "128px",
    "60px",
  ]
    .filter(Boolean)
    .join(" ");
}

export function TaskTable({
  tasks,
  getMember,
  getProjectName,
  allowReorder,
  onReorderTasks,
  onEdit,
  onDelete,
  selectedIds,
  onToggle,
  onToggleAll,
  isAllSelected,
  selectAllLabel,
}: TaskTableProps) {
  const { locale, t } = useApp();
  const wide = useSyncExternalStore(subscribeWide, isWide, () => true);
  const labels = useMemo<TaskRowLabels>(
    () => ({ ...tableTexts(locale), edit: t("common.edit"), delete: t("common.delete") }),
    [locale, t],
  );

  // The shown list follows the page's list; a drop changes only this copy until the page hands
  // the saved list (or the save fails and the page's list comes back).
  const [source, setSource] = useState(tasks);
  const [shown, setShown] = useState<readonly Task[]>(tasks);
  if (source !== tasks) {
    setSource(tasks);
    setShown(tasks);
  }
  const latestTasks = useRef(tasks);
  latestTasks.current = tasks;
  const shownRef = useRef(shown);
  shownRef.current = shown;

  const [activeId, setActiveId] = useState<string | null>(null);
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: 6 } }));

  const onDragStart = useCallback((event: DragStartEvent) => setActiveId(String(event.active.id)), []);
  const onDragCancel = useCallback(() => setActiveId(null), []);
  const onDragEnd = useCallback(
    async (event: DragEndEvent) => {
      setActiveId(null);
      // Each drop is worked out on the list as shown at that moment, so a drop made while an
      // earlier order is still being saved sends the whole project including that earlier move.
      const drop = applyDrop(shownRef.current, String(event.active.id), event.over ? String(event.over.id) : null);
      if (!drop) return;
      shownRef.current = drop.list;
      setShown(drop.list);
      const saved = await onReorderTasks(drop.projectId, drop.ids);
      if (!saved) setShown(latestTasks.current);
    },
    [onReorderTasks],
  );

  const rowWindow = useRowWindow(shown.length, rowHeight);
  // The dragged row stays drawn while the page scrolls under it.
  const activeIndex = activeId ? shown.findIndex((task) => task.id === activeId) : -1;
  const start = activeIndex >= 0 ? Math.min(rowWindow.start, activeIndex) : rowWindow.start;
  const end = activeIndex >= 0 ? Math.max(rowWindow.end, activeIndex + 1) : rowWindow.end;

  const selection = Boolean(onToggle);
  const template = columnTemplate(selection, allowReorder, wide);
  const ids = useMemo(() => shown.map((task) => task.id), [shown]);

  // Dropping a task that is no longer listed (a filter appeared mid-drag) does nothing.
  useEffect(() => {
    if (!allowReorder) setActiveId(null);
  }, [allowReorder]);

  const rows = [];
  for (let i = start; i < end; i += 1) {
    const task = shown[i];
    const rowProps = {
      task,
      member: task.memberId ? getMember(task.memberId) : undefined,
      allowReorder,
      isSelected: selectedIds?.has(task.id) ?? false,
      onToggle,
      getProjectName,
      onEdit,
      onDelete,
      labels,
      template,
      wide,
    };
    rows.push(<TaskRow key={task.id} {...rowProps} />);
  }

  const header = (
    <div
      role="row"
      className="grid items-center border-b border-border/60 bg-muted/25 text-xs font-semibold uppercase tracking-[0.18em] text-muted-foreground"
      style={{ gridTemplateColumns: template }}
    >
      {selection ? (
        <div role="columnheader" className="flex h-12 items-center justify-center">
          {onToggleAll ? (
            <Checkbox checked={isAllSelected} onCheckedChange={() => onToggleAll()} aria-label={selectAllLabel} />
          ) : null}
        </div>
      ) : null}
      {allowReorder ? <div role="columnheader" className="h-12" /> : null}
      <div role="columnheader" className="px-3 py-3">
        {labels.order}
      </div>
      <div role="columnheader" className="px-3 py-3">
        {labels.title}
      </div>
      {wide ? (
        <div role="columnheader" className="px-3 py-3">
          {labels.project}
        </div>
      ) : null}
      <div role="columnheader" className="px-3 py-3">
        {labels.start}
      </div>
      <div role="columnheader" className="px-3 py-3">
        {labels.end}
      </div>
      {wide ? (
        <div role="columnheader" className="px-3 py-3">
          {labels.duration}
        </div>
      ) : null}
      <div role="columnheader" className="px-3 py-3">
        {labels.responsible}
      </div>
      <div role="columnheader" className="px-3 py-3">
        {labels.state}
      </div>
      <div role="columnheader" aria-label={labels.actions} />
    </div>
  );

  const body = (
    <div
      ref={rowWindow.bodyRef}
      role="rowgroup"
      className="relative"
      style={{ height: shown.length * rowHeight }}
      data-testid="task-rows"
      data-count={shown.length}
    >
      <div style={{ transform: `translateY(${start * rowHeight}px)` }}>{rows}</div>
    </div>
  );

  return (
    <div className="app-table-panel overflow-x-auto" data-testid="task-table">
      <div role="table" aria-rowcount={shown.length + 1} className="min-w-[900px] text-sm">
        {header}
        {/* The drag context stays while reordering is switched off (its rows are then disabled),
            so a search that hides the handles does not rebuild every row. */}
        <DndContext
          sensors={sensors}
          collisionDetection={closestCenter}
          onDragStart={onDragStart}
          onDragCancel={onDragCancel}
          onDragEnd={(event) => {
            if (allowReorder) void onDragEnd(event);
            else setActiveId(null);
          }}
        >
          <SortableContext items={ids} strategy={verticalListSortingStrategy}>
            {body}
          </SortableContext>
        </DndContext>
      </div>
    </div>
  );
}
