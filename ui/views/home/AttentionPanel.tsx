import { ArrowRight, Check } from "lucide-react";
import type { ReactNode } from "react";
import { useNavigate } from "react-router";
import type { Client, Project } from "../../data/workspace/types";
import { useRowWindow } from "../../shell/list/useRowWindow";
import { cn } from "../../shell/widgets/cn";
import type { WatchItem } from "./dashboard";
import type { HomeTexts } from "./homeTexts";

type Family = "red" | "amber" | "blue" | "neutral";

const families: Record<Family, string> = {
  red: "border-[#ef4444]/30 bg-[#ef4444]/12 text-[#b91c1c] dark:text-[#fecaca]",
  amber: "border-[#f59e0b]/30 bg-[#f59e0b]/12 text-[#b45309] dark:text-[#fde68a]",
  blue: "border-[#3b82f6]/30 bg-[#3b82f6]/12 text-[#1d4ed8] dark:text-[#bfdbfe]",
  neutral: "border-border/70 bg-muted/60 text-muted-foreground",
};

function Pill({ family, className, children }: { family: Family; className?: string; children: ReactNode }) {
  return (
    <span className={cn("inline-flex items-center rounded-full border px-2.5 py-0.5 text-xs font-semibold", families[family], className)}>
      {children}
    </span>
  );
}

const projectStatusFamily: Record<string, Family> = { pending: "neutral", in_progress: "blue", paused: "amber" };
const taskStatusFamily: Record<string, Family> = { pendiente: "red", en_curso: "amber" };

function CountPill({ children }: { children: ReactNode }) {
  return (
    <span className="inline-flex shrink-0 items-center rounded-full bg-muted px-2.5 py-0.5 text-xs font-semibold text-muted-foreground">
      {children}
    </span>
  );
}

function Row({ primary, secondary, badges, onOpen }: { primary: string; secondary: string; badges: ReactNode; onOpen: () => void }) {
  return (
    <button
      type="button"
      onClick={onOpen}
      className="w-full rounded-[22px] border border-border/70 bg-background/55 p-4 text-left transition-colors duration-200 hover:border-border hover:bg-background/80"
    >
      <div className="flex items-center gap-3">
        <div className="min-w-0 flex-1">
          <p className="truncate text-base font-medium">{primary}</p>
          <p className="truncate text-sm text-muted-foreground">{secondary}</p>
        </div>
        <ArrowRight className="h-4 w-4 shrink-0 text-muted-foreground" />
      </div>
      <div className="mt-3 flex flex-wrap items-center gap-2">{badges}</div>
    </button>
  );
}

// A workshop behind on its work can have thousands of tasks to watch: only the rows near the view
// are drawn, each in a slot whose bottom padding is the gap between rows, so one measured slot
// gives the pitch of the list.
function WindowedRows({ count, keyOf, row }: { count: number; keyOf: (index: number) => string; row: (index: number) => ReactNode }) {
  const rows = useRowWindow(count, 116, "[data-attention-slot]");
  const slots = [];
  for (let i = rows.start; i < rows.end; ++i) {
    slots.push(
      <div key={keyOf(i)} className="pb-3" data-attention-slot>
        {row(i)}
      </div>,
    );
  }
  return (
    <div ref={rows.bodyRef} className="relative" style={{ height: count * rows.rowHeight }} data-attention-rows={count}>
      <div style={{ transform: `translateY(${rows.start * rows.rowHeight}px)` }}>{slots}</div>
    </div>
  );
}

function Block({ heading, description, count, children }: { heading: string; description: string; count: number; children: ReactNode }) {
  return (
    <div className="rounded-[22px] border border-border/70 bg-card/55 p-5">
      <div className="mb-4 flex items-start justify-between gap-3">
        <div>
          <h3 className="text-sm font-semibold uppercase tracking-[0.22em] text-muted-foreground">{heading}</h3>
          <p className="text-sm text-muted-foreground">{description}</p>
        </div>
        <CountPill>{count}</CountPill>
      </div>
      <div className="xl:max-h-[360px] xl:overflow-y-auto">{children}</div>
    </div>
  );
}

export interface AttentionPanelProps {
  texts: HomeTexts;
  urgent: readonly Project[];
  watch: readonly WatchItem[];
  clientsById: ReadonlyMap<string, Client>;
  formatDate: (value: string) => string;
  dark: boolean;
}

export function AttentionPanel({ texts, urgent, watch, clientsById, formatDate, dark }: AttentionPanelProps) {
  const navigate = useNavigate();
  const total = urgent.length + watch.length;
  const dateText = (label: string, date: string) => (
    <span className="text-xs text-muted-foreground">
      {label} {formatDate(date)}
    </span>
  );
  return (
    <section className="app-panel p-5 sm:p-6" data-attention-panel>
      <div className="mb-6 flex flex-col gap-2 lg:flex-row lg:items-center lg:justify-between">
        <div>
          <h2 className="text-[20px] font-semibold tracking-tight">{texts.attentionHeading}</h2>
          <p className="text-sm text-muted-foreground">{texts.attentionDescription}</p>
        </div>
        {total > 0 ? (
          <div>
            <CountPill>
              <span data-attention-total>{total}</span>&nbsp;{texts.attentionItems}
            </CountPill>
          </div>
        ) : null}
      </div>
      {total > 0 ? (
        <div className="grid gap-5 xl:grid-cols-2">
          {urgent.length > 0 ? (
            <Block heading={texts.urgentHeading} description={texts.urgentDescription} count={urgent.length}>
              <WindowedRows
                count={urgent.length}
                keyOf={(index) => urgent[index].id}
                row={(index) => {
                  const project = urgent[index];
                  const clientName = clientsById.get(project.clientId)?.name;
                  const priority = project.priority === "urgent" ? "urgent" : "high";
                  return (
                    <Row
                      primary={project.name}
                      secondary={clientName ? clientName : texts.clientUnresolved}
                      onOpen={() => navigate(`/proyectos/${project.id}`)}
                      badges={
                        <>
                          <Pill family={priority === "urgent" ? "red" : "amber"} className={priority === "urgent" ? "text-[#dc2626]" : undefined}>
                            {texts.priority[priority]}
                          </Pill>
                          <Pill family={projectStatusFamily[project.status] ?? "neutral"}>
                            {texts.projectStatus[project.status as keyof HomeTexts["projectStatus"]] ?? project.status}
                          </Pill>
                          {project.deliveryDateISO ? dateText(texts.deliveryLabel, project.deliveryDateISO) : null}
                        </>
                      }
                    />
                  );
                }}
              />
            </Block>
          ) : null}
          {watch.length > 0 ? (
            <Block heading={texts.watchHeading} description={texts.watchDescription} count={watch.length}>
              <WindowedRows
                count={watch.length}
                keyOf={(index) => watch[index].task.id}
                row={(index) => {
                  const { task, project, urgency } = watch[index];
                  return (
                    <Row
                      primary={task.title}
                      secondary={project.name}
                      onOpen={() => navigate(`/proyectos/${project.id}`)}
                      badges={
                        <>
                          <Pill family={taskStatusFamily[task.status] ?? "neutral"}>
                            {texts.taskStatus[task.status as keyof HomeTexts["taskStatus"]] ?? task.status}
                          </Pill>
                          <Pill family={urgency === "overdue" ? "red" : "blue"}>{texts.urgency[urgency]}</Pill>
                          {dateText(texts.endLabel, task.endDateISO)}
                        </>
                      }
                    />
                  );
                }}
              />
            </Block>
          ) : null}
        </div>
      ) : (
        <div className="flex min-h-[220px] flex-col items-center justify-center rounded-[22px] border border-border/70 bg-card/55 px-6 text-center">
          <div className="flex h-14 w-14 items-center justify-center rounded-full border border-[#10b981]/20 bg-[#10b981]/10">
            <Check className={cn("h-7 w-7", dark ? "text-[#6ee7b7]" : "text-[#10b981]")} />
          </div>
          <h3 className="mt-4 text-lg font-medium">{texts.calmHeading}</h3>
          <p className="mt-2 max-w-[28rem] text-sm text-muted-foreground">{texts.calmText}</p>
        </div>
      )}
    </section>
  );
}
