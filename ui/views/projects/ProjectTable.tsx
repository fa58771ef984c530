import { GripVertical } from "lucide-react";
import { memo, useCallback, useMemo, useRef, useState, type ReactNode } from "react";
import { useApp } from "../../data/settings/appContext";
import { interpolate } from "../../data/text/i18n";
import type { Project } from "../../data/workspace/types";
import { RowMenu } from "../../shell/list/RowMenu";
import { useRowWindow } from "../../shell/list/useRowWindow";
import { Checkbox } from "../../shell/widgets/checkbox";
import { cn } from "../../shell/widgets/cn";
import { projectStatusFamily, projectTableText, statusBadgeClasses, type ProjectTableText } from "./projectsText";
import { moveItem, useRowDrag, type RowDrag } from "./useRowDrag";

export interface ProjectTableProps {
  projects: Project[];
  getClientName: (clientId: string) => string;
  renderResponsible: (assignedTo: string | null) => ReactNode;
  normalizeHexColor: (value: string) => string;
  allowReorder: boolean;
  onReorderProjects: (ids: string[]) => Promise<boolean>;
  onOpenProject: (id: string) => void;
  onEditProject: (project: Project) => void;
  onDeleteProject: (id: string) => void;
  selectedIds?: ReadonlySet<string>;
  onToggle?: (id: string) => void;
  onToggleAll?: () => void;
  isAllSelected: boolean;
  selectAllLabel: string;
}

// Rows are one line each; their height is measured on the first drawn row.
const firstRowGuess = 57;

// The fixed columns (selection and handle 44 px, actions 60 px) are exactly as wide as their
// content and padding, so they keep their width when the window is narrow; the project's name
// and the client's share most of the rest, the name the larger part, and both are cut with an
// ellipsis rather than wrapped.
const headCell = "px-3 py-3 text-left text-xs font-semibold uppercase tracking-[0.18em] text-muted-foreground";

export function ProjectTable(props: ProjectTableProps) {
  const { projects, allowReorder, onReorderProjects, selectedIds, onToggle, onToggleAll, isAllSelected, selectAllLabel } = props;
  const { locale, t } = useApp();
  const labels = useMemo(() => projectTableText(locale, t), [locale, t]);

  // The rows shown: the page's list, except between a drop and the page's answer.
  const [shown, setShown] = useState({ source: projects, rows: projects });
  let rows = shown.rows;
  if (shown.source !== projects) {
    rows = projects;
    setShown({ source: projects, rows: projects });
  }
  const rowsRef = useRef(rows);
  rowsRef.current = rows;
  const projectsRef = useRef(projects);
  projectsRef.current = projects;

  const order = useCallback(() => rowsRef.current.map((p) => p.id), []);
  const onDrop = useCallback(
    (_id: string, from: number, to: number) => {
      const before = projectsRef.current;
      const next = moveItem(rowsRef.current, from, to);
      setShown({ source: before, rows: next });
      void onReorderProjects(next.map((p) => p.id)).then((ok) => {
        if (!ok) setShown((current) => (current.source === before ? { source: before, rows: before } : current));
      });
    },
    [onReorderProjects],
  );
  const drag = useRowDrag(allowReorder, order, onDrop);
  const view = useRowWindow(rows.length, firstRowGuess, "tr[data-testid]");
  const columns = 6 + (onToggleAll ? 1 : 0) + (allowReorder ? 1 : 0);

  // The row callbacks stay the same across renders so that unchanged rows are not drawn again;
  // the lookups change only when the names they give may have changed.
  const live = useRef(props);
  live.current = props;
  const callbacks = useMemo(
    () => ({
      onToggle: (id: string) => live.current.onToggle?.(id),
      onOpenProject: (id: string) => live.current.onOpenProject(id),
      onEditProject: (project: Project) => live.current.onEditProject(project),
      onDeleteProject: (id: string) => live.current.onDeleteProject(id),
    }),
    [],
  );

  return (
    <div className="app-table-panel" data-testid="project-table" data-rows={rows.length}>
      <table className="w-full border-collapse text-sm">
        <thead>
          <tr className="border-b bg-muted/40">
            {onToggleAll ? (
              <th className="w-11 px-3.5 py-3">
                <Checkbox checked={isAllSelected} onCheckedChange={() => onToggleAll()} aria-label={selectAllLabel} />
              </th>
            ) : null}
            {allowReorder ? <th className="w-11 px-1.5 py-3" /> : null}
            <th className={cn(headCell, "w-[38%]")}>{labels.project}</th>
            <th className={cn(headCell, "w-[22%]")}>{labels.client}</th>
            <th className={cn(headCell, "hidden lg:table-cell")}>{labels.responsible}</th>
            <th className={cn(headCell, "hidden md:table-cell")}>{labels.start}</th>
            <th className={cn(headCell, "hidden md:table-cell")}>{labels.delivery}</th>
            <th className={cn(headCell, "hidden md:table-cell")}>{labels.status}</th>
            <th className="w-[60px] px-3 py-3" />
          </tr>
        </thead>
        <tbody ref={view.bodyRef}>
          {view.start > 0 ? (
            <tr aria-hidden="true" style={{ height: view.start * view.rowHeight }}>
              <td colSpan={columns} />
            </tr>
          ) : null}
          {rows.slice(view.start, view.end).map((project) => (
            <ProjectRow
              key={project.id}
              project={project}
              getClientName={props.getClientName}
              renderResponsible={props.renderResponsible}
              normalizeHexColor={props.normalizeHexColor}
              allowReorder={allowReorder}
              isSelected={selectedIds?.has(project.id) ?? false}
              onToggle={onToggle ? callbacks.onToggle : undefined}
              onOpenProject={callbacks.onOpenProject}
              onEditProject={callbacks.onEditProject}
              onDeleteProject={callbacks.onDeleteProject}
              labels={labels}
              drag={drag}
            />
          ))}
          {view.end < rows.length ? (
            <tr aria-hidden="true" style={{ height: (rows.length - view.end) * view.rowHeight }}>
              <td colSpan={columns} />
            </tr>
          ) : null}
        </tbody>
      </table>
    </div>
  );
}

export interface ProjectRowProps {
  project: Project;
  getClientName: (clientId: string) => string;
  renderResponsible: (assignedTo: string | null) => ReactNode;
  normalizeHexColor: (value: string) => string;
  allowReorder: boolean;
  isSelected: boolean;
  // Without it the row has no checkbox.
  onToggle?: (id: string) => void;
  onOpenProject: (id: string) => void;
  onEditProject: (project: Project) => void;
  onDeleteProject: (id: string) => void;
  labels: ProjectTableText;
  drag: RowDrag;
}

const stop = (event: { stopPropagation: () => void }) => event.stopPropagation();

export const ProjectRow = memo(function ProjectRow({
  project,
  getClientName,
  renderResponsible,
  normalizeHexColor,
  allowReorder,
  isSelected,
  onToggle,
  onOpenProject,
  onEditProject,
  onDeleteProject,
  labels,
  drag,
}: ProjectRowProps) {
  const { formatDate } = useApp();
  const clientName = getClientName(project.clientId);
  const statusLabel = labels.statusLabels[project.status] ?? project.status;
  return (
    <tr
      ref={drag.rowRef(project.id)}
      data-testid="project-row"
      data-project-id={project.id}
      data-state={isSelected ? "selected" : undefined}
      className={cn(
        "cursor-pointer border-b transition-[background-color,transform] duration-200 last:border-b-0 hover:bg-muted/40",
        "data-[state=selected]:bg-muted/70",
        "data-[dragging=true]:relative data-[dragging=true]:z-20 data-[dragging=true]:bg-card data-[dragging=true]:opacity-95",
        "data-[dragging=true]:shadow-[0_18px_40px_rgba(0,0,0,0.18)] data-[dragging=true]:transition-none",
      )}
      onClick={() => {
        if (!drag.justDropped()) onOpenProject(project.id);
      }}
    >
      {onToggle ? (
        <td className="w-11 px-3.5 py-3" onClick={stop}>
          <Checkbox checked={isSelected} onCheckedChange={() => onToggle(project.id)} aria-label={project.name} />
        </td>
      ) : null}
      {allowReorder ? (
        <td className="w-11 px-1.5 py-2" onClick={stop}>
          <button
            type="button"
            className="inline-flex h-8 w-8 cursor-grab touch-none items-center justify-center rounded-md text-muted-foreground hover:bg-accent active:cursor-grabbing"
            aria-label={interpolate(labels.reorder, { name: project.name })}
            data-testid="reorder-handle"
            onPointerDown={(event) => drag.onHandlePointerDown(project.id, event)}
          >
            <GripVertical className="h-4 w-4" />
          </button>
        </td>
      ) : null}
      <td className="max-w-0 px-3 py-3">
        <div className="flex min-w-0 items-center gap-2.5">
          <span
            className="h-3 w-3 shrink-0 rounded-[3px] border border-black/10"
            style={{ backgroundColor: normalizeHexColor(project.colorHex) }}
          />
          <span className="truncate text-[15px] font-medium" data-testid="project-name">
            {project.name}
          </span>
        </div>
        <div className="truncate pl-[22px] text-xs text-muted-foreground md:hidden">{clientName}</div>
      </td>
      <td className="max-w-0 px-3 py-3">
        <div className="truncate">{clientName || labels.empty}</div>
      </td>
      <td className="hidden px-3 py-3 lg:table-cell">{renderResponsible(project.assignedTo)}</td>
      <td className="hidden whitespace-nowrap px-3 py-3 md:table-cell">{formatDate(project.startDateISO)}</td>
      <td className="hidden whitespace-nowrap px-3 py-3 md:table-cell">{formatDate(project.deliveryDateISO)}</td>
      <td className="hidden px-3 py-3 md:table-cell">
        <StatusBadge family={projectStatusFamily[project.status] ?? "neutral"}>{statusLabel}</StatusBadge>
      </td>
      <td className="w-[60px] px-3 py-2 text-right" onClick={stop}>
        <RowMenu
          label={project.name}
          editLabel={labels.edit}
          deleteLabel={labels.delete}
          onEdit={() => onEditProject(project)}
          onDelete={() => onDeleteProject(project.id)}
        />
      </td>
    </tr>
  );
});

export function StatusBadge({ family, children, className }: { family: string; children: ReactNode; className?: string }) {
  return (
    <span
      className={cn(
        "inline-flex items-center whitespace-nowrap rounded-full border px-2.5 py-0.5 text-xs font-semibold",
        statusBadgeClasses[family] ?? statusBadgeClasses.neutral,
        className,
      )}
    >
      {children}
    </span>
  );
}
