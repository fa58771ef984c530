// The task form dialog, shared by the tasks page and any view that creates or edits a task:
//   import { TaskDialog } from "../tasks/TaskDialog";            (ui/views/tasks/TaskDialog)
//   import { useTaskEditor } from "../tasks/useTaskEditor";      (state, checks, save and toasts)
// The dialog only shows and changes the caller's `TaskForm`; checking and saving are the caller's
// (`useTaskEditor` does both the way the tasks page does). `lockProject` keeps the project choice
// fixed for a view that works inside one project.
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useApp } from "../../data/settings/appContext";
import { memberDisplayName } from "../../data/workspace/normalizers";
import type { Member, Project, TaskStatus } from "../../data/workspace/types";
import { computeDurationDays, isValidDateRange } from "../../data/workspace/workspaceUtils";
import { Button } from "../../shell/widgets/button";
import { cn } from "../../shell/widgets/cn";
import { DateField } from "../../shell/widgets/DateField";
import { Dialog, DialogContent, DialogHeader, DialogTitle } from "../../shell/widgets/dialog";
import { Input, Textarea } from "../../shell/widgets/input";
import { ChoiceSelect, type Choice } from "./ChoiceSelect";
import { withProject, type TaskForm } from "./taskForm";
import { dialogTexts, type DialogTexts } from "./taskTexts";
import { hasMatch, historyEntries, titleSuggestions } from "./titleSuggestions";

export interface TaskDialogProps {
  open: boolean;
  editingId: string | null;
  form: TaskForm;
  sortedProjects: readonly Project[];
  selectableMembers: readonly Member[];
  titleHistory: readonly string[];
  onOpenChange: (open: boolean) => void;
  onFormChange: (update: (form: TaskForm) => TaskForm) => void;
  onSave: () => void;
  lockProject?: boolean;
}

const noMember = "none";
const statuses: readonly TaskStatus[] = ["pendiente", "en_curso", "finalizada"];

export function statusLabel(status: TaskStatus, texts: Pick<DialogTexts, "pending" | "inProgress" | "completed">): string {
  if (status === "pendiente") return texts.pending;
  if (status === "en_curso") return texts.inProgress;
  return texts.completed;
}

export function TaskDialog(props: TaskDialogProps) {
  const { open, editingId, onOpenChange } = props;
  const { locale } = useApp();
  const texts = dialogTexts(locale);
  // The suggestion list reads this to keep Escape from closing the whole dialog while it is open.
  const listOpenRef = useRef(false);
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        className="max-h-[calc(100svh-4rem)] max-w-3xl overflow-y-auto rounded-[28px] border-border/70"
        onEscapeKeyDown={(event) => {
          if (listOpenRef.current) event.preventDefault();
        }}
        aria-describedby={undefined}
        data-testid="task-dialog"
      >
        <DialogHeader>
          <DialogTitle>{editingId ? texts.editTitle : texts.newTitle}</DialogTitle>
        </DialogHeader>
        {/* The body's own state (suggestions, pickers) lives only while the dialog is shown, so
            every way of closing it starts the next opening afresh. */}
        <TaskDialogBody {...props} texts={texts} listOpenRef={listOpenRef} />
      </DialogContent>
    </Dialog>
  );
}

function TaskDialogBody({
  editingId,
  form,
  sortedProjects,
  selectableMembers,
  titleHistory,
  onFormChange,
  onSave,
  lockProject,
  texts,
  listOpenRef,
}: TaskDialogProps & { texts: DialogTexts; listOpenRef: { current: boolean } }) {
  const { t, localeTag } = useApp();
  const entries = useMemo(() => historyEntries(titleHistory), [titleHistory]);
  const suggestions = useMemo(() => titleSuggestions(form.title, entries, localeTag), [form.title, entries, localeTag]);
  const [listOpen, setListOpen] = useState(false);
  const [highlight, setHighlight] = useState(-1);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const cancelClose = () => {
    if (closeTimer.current !== null) clearTimeout(closeTimer.current);
    closeTimer.current = null;
  };
  useEffect(() => cancelClose, []);

  // No suggestions left: the list closes; a highlight past the end is dropped.
  useEffect(() => {
    if (suggestions.length === 0) {
      setListOpen(false);
      setHighlight(-1);
    } else if (highlight >= suggestions.length) {
      setHighlight(-1);
    }
  }, [suggestions, highlight]);

  const showList = listOpen && suggestions.length > 0;
  listOpenRef.current = showList;

  const take = (text: string) => {
    cancelClose();
    onFormChange((f) => ({ ...f, title: text }));
    setListOpen(false);
    setHighlight(-1);
  };

  const onTitleKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (suggestions.length === 0) return;
    const last = suggestions.length - 1;
    if (event.key === "ArrowDown") {
      event.preventDefault();
      setListOpen(true);
      setHighlight((h) => (h < 0 || h >= last ? 0 : h + 1));
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      setListOpen(true);
      setHighlight((h) => (h <= 0 ? last : h - 1));
    } else if (event.key === "Enter" && listOpen) {
      event.preventDefault();
      take(suggestions[highlight >= 0 && highlight <= last ? highlight : 0]);
    } else if (event.key === "Escape" && listOpen) {
      event.preventDefault();
      setListOpen(false);
      setHighlight(-1);
    }
  };

  const projectChoices = useMemo<Choice[]>(() => sortedProjects.map((p) => ({ value: p.id, label: p.name })), [sortedProjects]);
  const memberChoices = useMemo<Choice[]>(
    () => [
      { value: noMember, label: texts.unassigned },
      ...selectableMembers.map((m) => ({ value: m.id, label: `${memberDisplayName(m)}${m.isActive === true ? "" : texts.inactiveLabel}` })),
    ],
    [selectableMembers, texts],
  );
  const statusChoices = useMemo<Choice[]>(() => statuses.map((status) => ({ value: status, label: statusLabel(status, texts) })), [texts]);

  const validDates = form.startDateISO !== "" && form.endDateISO !== "" && isValidDateRange(form.startDateISO, form.endDateISO);
  const duration = validDates ? `${computeDurationDays(form.startDateISO, form.endDateISO)} ${texts.durationUnit}` : "-";
  const dateButton = "h-10 w-full rounded-2xl bg-card/60";

  return (
    <>
      <div className="app-dialog-layout">
        <div className="grid gap-2">
          <label htmlFor="task-title" className="text-sm font-medium">
            {texts.taskTitle}
          </label>
          <div className="relative">
            <Input
              id="task-title"
              autoComplete="off"
              value={form.title}
              role="combobox"
              aria-expanded={showList}
              aria-controls="task-title-suggestions"
              aria-autocomplete="list"
              onChange={(event) => {
                const value = event.target.value;
                onFormChange((f) => ({ ...f, title: value }));
                setHighlight(-1);
                setListOpen(hasMatch(value, entries));
              }}
              onFocus={() => {
                if (suggestions.length > 0) setListOpen(true);
              }}
              onBlur={() => {
                cancelClose();
                closeTimer.current = setTimeout(() => {
                  closeTimer.current = null;
                  setListOpen(false);
                  setHighlight(-1);
                }, 120);
              }}
              onKeyDown={onTitleKeyDown}
            />
            {showList ? (
              <div
                id="task-title-suggestions"
                role="listbox"
                className="absolute left-0 right-0 top-full z-50 mt-1 max-h-64 overflow-y-auto rounded-2xl border bg-popover p-1 text-popover-foreground shadow-md"
              >
                {suggestions.map((text, index) => (
                  <button
                    key={text}
                    type="button"
                    role="option"
                    aria-selected={index === highlight}
                    tabIndex={-1}
                    className={cn(
                      "block w-full rounded-xl px-3 py-2 text-left text-sm",
                      index === highlight ? "bg-accent text-accent-foreground" : "hover:bg-accent/70",
                    )}
                    onMouseEnter={() => setHighlight(index)}
                    onMouseDown={(event) => {
                      // Taken on the press, and the focus stays in the title.
                      event.preventDefault();
                      take(text);
                    }}
                  >
                    {text}
                  </button>
                ))}
              </div>
            ) : null}
          </div>
        </div>

        <div className="grid gap-2">
          <span id="task-project-label" className="text-sm font-medium">
            {texts.project}
          </span>
          <ChoiceSelect
            value={form.projectId}
            disabled={lockProject}
            onValueChange={(projectId) => onFormChange((f) => withProject(f, projectId))}
            choices={projectChoices}
            placeholder={texts.selectProject}
            aria-labelledby="task-project-label"
            data-testid="task-project"
          />
        </div>

        <div className="grid gap-4 md:grid-cols-12">
          <div className="grid gap-2 md:col-span-5">
            <span className="text-sm font-medium">{texts.start}</span>
            <DateField
              aria-label={texts.start}
              value={form.startDateISO}
              placeholder={texts.selectDate}
              className={dateButton}
              onChange={(value) => onFormChange((f) => ({ ...f, startDateISO: value }))}
            />
          </div>
          <div className="grid gap-2 md:col-span-5">
            <span className="text-sm font-medium">{texts.end}</span>
            <DateField
              aria-label={texts.end}
              value={form.endDateISO}
              placeholder={texts.selectDate}
              className={dateButton}
              onChange={(value) => onFormChange((f) => ({ ...f, endDateISO: value }))}
            />
          </div>
          <div className="grid gap-2 md:col-span-2">
            <label htmlFor="task-duration" className="text-sm font-medium">
              {texts.duration}
            </label>
            <Input id="task-duration" readOnly value={duration} className="bg-muted/35" />
          </div>
        </div>

        <div className="grid gap-4 md:grid-cols-2">
          <div className="grid gap-2">
            <span id="task-member-label" className="text-sm font-medium">
              {texts.responsible}
            </span>
            <ChoiceSelect
              value={form.memberId || noMember}
              onValueChange={(value) => onFormChange((f) => ({ ...f, memberId: value === noMember ? "" : value }))}
              choices={memberChoices}
              aria-labelledby="task-member-label"
              data-testid="task-member"
            />
          </div>
          <div className="grid gap-2">
            <span id="task-status-label" className="text-sm font-medium">
              {texts.status}
            </span>
            <ChoiceSelect
              value={form.status}
              onValueChange={(value) => onFormChange((f) => ({ ...f, status: value as TaskStatus }))}
              choices={statusChoices}
              aria-labelledby="task-status-label"
              data-testid="task-status"
            />
          </div>
        </div>

        <div className="grid gap-2">
          <label htmlFor="task-notes" className="text-sm font-medium">
            {texts.notes}
          </label>
          <Textarea
            id="task-notes"
            rows={4}
            value={form.notes}
            onChange={(event) => {
              const value = event.target.value;
              onFormChange((f) => ({ ...f, notes: value }));
            }}
          />
        </div>
      </div>
      <div className="app-dialog-actions flex justify-end">
        <Button onClick={onSave} data-testid="task-save">
          {editingId ? t("common.save") : t("common.create")}
        </Button>
      </div>
    </>
  );
}
