import { useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { GripVertical } from "lucide-react";
import { memo, type CSSProperties, type HTMLAttributes, type Ref } from "react";
import { useApp } from "../../data/settings/appContext";
import { memberDisplayName } from "../../data/workspace/normalizers";
import type { Member, Task, TaskStatus } from "../../data/workspace/types";
import { RowMenu } from "../../shell/list/RowMenu";
import { Checkbox } from "../../shell/widgets/checkbox";
import { cn } from "../../shell/widgets/cn";
import type { TableTexts } from "./taskTexts";

// Rows are of one height (a long title is cut with an ellipsis), so that a long list can draw
// only the rows in view.
export const rowHeight = 56;

export type TaskRowLabels = TableTexts & { edit: string; delete: string };

export interface TaskRowProps {
  task: Task;
  member: Member | undefined;
  allowReorder: boolean;
  isSelected: boolean;
  onToggle?: (taskId: string) => void;
  getProjectName: (projectId: string) => string;
  onEdit: (task: Task) => void;
  onDelete: (taskId: string) => void;
  labels: TaskRowLabels;
  template: string;
  wide: boolean;
}

const badgeBase = "inline-flex items-center rounded-full border px-2.5 py-0.5 text-xs font-semibold whitespace-nowrap";
const badgeLooks: Record<TaskStatus, string> = {
  pendiente: "border-transparent bg-secondary text-secondary-foreground",
  en_curso: "border-[rgb(245_158_11/0.3)] bg-[rgb(245_158_11/0.12)] text-[rgb(217_119_6)] dark:text-[rgb(253_230_138)]",
  finalizada: "border-[rgb(16_185_129/0.3)] bg-[rgb(16_185_129/0.12)] text-[rgb(5_150_105)] dark:text-[rgb(167_243_208)]",
};

export function TaskStatusBadge({ status, labels }: { status: TaskStatus; labels: Pick<TableTexts, "pending" | "inProgress" | "completed"> }) {
  const known: TaskStatus = status === "pendiente" || status === "en_curso" ? status : "finalizada";
  const text = known === "pendiente" ? labels.pending : known === "en_curso" ? labels.inProgress : labels.completed;
  return <span className={cn(badgeBase, badgeLooks[known])}>{text}</span>;
}

interface DragParts {
  rowRef?: Ref<HTMLDivElement>;
  handleRef?: Ref<HTMLButtonElement>;
  handleProps?: HTMLAttributes<HTMLButtonElement>;
  style?: CSSProperties;
  dragging?: boolean;
}

const stop = (event: { stopPropagation: () => void }) => event.stopPropagation();

function TaskRowView({
  task,
  member,
  allowReorder,
  isSelected,
  onToggle,
  getProjectName,
  onEdit,
  onDelete,
  labels,
  template,
  wide,
  drag,
}: TaskRowProps & { drag?: DragParts }) {
  const { formatDate } = useApp();
  const cell = "truncate px-3 text-muted-foreground";
  return (
    <div
      ref={drag?.rowRef}
      role="row"
      aria-selected={onToggle ? isSelected : undefined}
      data-task-id={task.id}
      data-project-id={task.projectId}
      className={cn(
        "grid items-center border-b border-border/50 transition-colors duration-200 hover:bg-muted/20",
        isSelected && "bg-muted/15",
        drag?.dragging && "relative z-20 bg-card opacity-95 shadow-[0_18px_40px_rgba(0,0,0,0.18)]",
      )}
      style={{ gridTemplateColumns: template, height: rowHeight, ...drag?.style }}
    >
      {onToggle ? (
        <div role="cell" className="flex items-center justify-center" onClick={stop}>
          <Checkbox checked={isSelected} onCheckedChange={() => onToggle(task.id)} aria-label={task.title} />
        </div>
      ) : null}
      {allowReorder ? (
        <div role="cell" className="flex items-center pl-3">
          <button
            ref={drag?.handleRef}
            type="button"
            aria-label={labels.reorder(task.title)}
            className="flex h-8 w-8 cursor-grab touch-none items-center justify-center rounded-md text-muted-foreground hover:bg-accent hover:text-foreground active:cursor-grabbing"
            onClick={stop}
            {...drag?.handleProps}
          >
            <GripVertical className="h-4 w-4" />
          </button>
        </div>
      ) : null}
      <div role="cell" className={cell}>
        {task.order}
      </div>
      <div role="cell" className="truncate px-3 font-medium" title={task.title}>
        {task.title}
      </div>
      {wide ? (
        <div role="cell" className={cell}>
          {getProjectName(task.projectId)}
        </div>
      ) : null}
      <div role="cell" className={cell}>
        {formatDate(task.startDateISO)}
      </div>
      <div role="cell" className={cell}>
        {formatDate(task.endDateISO)}
      </div>
      {wide ? (
        <div role="cell" className={cell}>
          {`${task.durationDays}d`}
        </div>
      ) : null}
      <div role="cell" className="flex min-w-0 items-center px-3">
        {member ? (
          <>
            <span className="h-2.5 w-2.5 shrink-0 rounded-full" style={{ backgroundColor: member.colorHex }} />
            <span className="ml-1.5 truncate">{memberDisplayName(member)}</span>
          </>
        ) : (
          <span className="text-muted-foreground">-</span>
        )}
      </div>
      <div role="cell" className="px-3">
        <TaskStatusBadge status={task.status} labels={labels} />
      </div>
      <div role="cell" className="flex items-center justify-center">
        <RowMenu
          label={labels.actions}
          editLabel={labels.edit}
          deleteLabel={labels.delete}
          onEdit={() => onEdit(task)}
          onDelete={() => onDelete(task.id)}
          className="rounded-xl"
          testId="task-menu"
        />
      </div>
    </div>
  );
}

// Every row is a sortable item of the table's drag context, switched off while reordering is not
// offered.
export const TaskRow = memo(function TaskRow(props: TaskRowProps) {
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({
    id: props.task.id,
    disabled: !props.allowReorder,
  });
  const { role: _role, tabIndex: _tabIndex, ...handleAttributes } = attributes;
  return (
    <TaskRowView
      {...props}
      drag={{
        rowRef: setNodeRef,
        handleRef: setActivatorNodeRef,
        handleProps: { ...handleAttributes, ...listeners },
        style: { transform: CSS.Translate.toString(transform), transition },
        dragging: isDragging,
      }}
    />
  );
});
