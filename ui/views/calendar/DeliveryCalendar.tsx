import { CalendarDays, ChevronLeft, ChevronRight } from "lucide-react";
import { useMemo, useState } from "react";
import { useNavigate } from "react-router";
import { useApp } from "../../data/settings/appContext";
import { holidaysByDay } from "../../data/text/holidays";
import type { Client, Project } from "../../data/workspace/types";
import { Button } from "../../shell/widgets/button";
import { cn } from "../../shell/widgets/cn";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../shell/widgets/tooltip";
import { calendarText } from "./calendarText";
import { clientNamesById, deliveriesByDate, type DeliveryEntry } from "./deliveries";
import { buildMonthGrid, monthTitle, shiftMonth } from "./monthGrid";

export interface DeliveryCalendarProps {
  monthDate: Date;
  onMonthChange: (monthDate: Date) => void;
  projects: readonly Project[];
  clients: readonly Client[];
  holidayCountry: string;
}

const collapsedChips = 3;

// A colour with an opacity, from #RRGGBB.
function withAlpha(hex: string, alpha: number): string {
  const value = parseInt(hex.slice(1), 16);
  return `rgba(${(value >> 16) & 255}, ${(value >> 8) & 255}, ${value & 255}, ${alpha})`;
}

export function DeliveryCalendar({ monthDate, onMonthChange, projects, clients, holidayCountry }: DeliveryCalendarProps) {
  const { locale, localeTag } = useApp();
  const text = calendarText(locale);
  const navigate = useNavigate();
  const year = monthDate.getFullYear();
  const month = monthDate.getMonth() + 1;

  const monthKey = `${year}-${month}`;
  // Another month starts with every day collapsed, also when the user comes back to this one.
  const [expanded, setExpanded] = useState<{ month: string; dates: ReadonlySet<string> }>({ month: monthKey, dates: new Set() });
  if (expanded.month !== monthKey) setExpanded({ month: monthKey, dates: new Set() });
  const expandedDates = expanded.month === monthKey ? expanded.dates : new Set<string>();
  const toggleDay = (iso: string, open: boolean) => {
    const next = new Set(expandedDates);
    if (open) next.add(iso);
    else next.delete(iso);
    setExpanded({ month: monthKey, dates: next });
  };

  // eslint-disable-next-line react-hooks/exhaustive-deps
  const grid = useMemo(() => buildMonthGrid(monthDate), [monthKey]);
  const holidays = useMemo(() => holidaysByDay(holidayCountry, year, month), [holidayCountry, year, month]);
  const clientNames = useMemo(() => clientNamesById(clients), [clients]);
  const byDate = useMemo(() => deliveriesByDate(projects, clientNames, localeTag), [projects, clientNames, localeTag]);
  const monthCount = grid.reduce((sum, day) => sum + (day.isCurrentMonth ? (byDate.get(day.isoDate)?.length ?? 0) : 0), 0);
  const chipOpacity = locale === "en" ? 0.16 : 0.18;
  const rows = grid.length / 7;

  return (
    <section className="app-panel overflow-hidden" data-testid="delivery-calendar">
      <div className="flex flex-col gap-4 p-5 md:flex-row md:items-center md:justify-between sm:p-6">
        <div>
          <p className="flex items-center gap-2 text-xs font-semibold uppercase tracking-[0.22em] text-muted-foreground">
            <CalendarDays className="h-4 w-4" />
            {text.eyebrow}
          </p>
          <h2 className="mt-1 text-2xl font-semibold tracking-tight" data-testid="calendar-title">
            {monthTitle(monthDate, localeTag)}
          </h2>
          {monthCount === 0 ? (
            <p className="mt-1 text-sm text-muted-foreground" data-testid="calendar-no-deliveries">
              {text.noDeliveries}
            </p>
          ) : null}
        </div>
        <div className="flex gap-2">
          <Button
            variant="outline"
            size="icon"
            className="rounded-full"
            aria-label={text.previous}
            data-testid="calendar-previous"
            onClick={() => onMonthChange(shiftMonth(monthDate, -1))}
          >
            <ChevronLeft />
          </Button>
          <Button
            variant="outline"
            size="icon"
            className="rounded-full"
            aria-label={text.next}
            data-testid="calendar-next"
            onClick={() => onMonthChange(shiftMonth(monthDate, 1))}
          >
            <ChevronRight />
          </Button>
        </div>
      </div>
      <div className="grid grid-cols-7 border-y bg-muted/30">
        {text.weekdays.map((day) => (
          <div key={day} className="px-2 py-2 text-center text-xs font-semibold uppercase tracking-[0.16em] text-muted-foreground">
            {day}
          </div>
        ))}
      </div>
      <div className="grid grid-cols-1 sm:grid-cols-7" data-testid="calendar-grid" data-weeks={rows}>
        {grid.map((day, index) => {
          const list = byDate.get(day.isoDate) ?? [];
          const isExpanded = expandedDates.has(day.isoDate);
          const shown = isExpanded ? list : list.slice(0, collapsedChips);
          const hidden = list.length - shown.length;
          const dayHolidays = day.isCurrentMonth ? (holidays.get(day.dayNumber) ?? []) : [];
          const lastColumn = index % 7 === 6;
          const lastRow = index >= grid.length - 7;
          return (
            <div
              key={day.isoDate}
              data-testid="calendar-day"
              data-date={day.isoDate}
              data-current-month={day.isCurrentMonth}
              data-today={day.isToday || undefined}
              className={cn(
                "flex min-h-[140px] flex-col gap-1.5 border-b bg-background/80 p-2 sm:min-h-[154px] sm:border-r",
                lastColumn && "sm:border-r-0",
                lastRow && "sm:border-b-0",
                !day.isCurrentMonth && "bg-muted/18 text-muted-foreground/70",
                day.isCurrentMonth && dayHolidays.length > 0 && "bg-sky-500/5",
                day.isToday && "bg-primary/6 ring-1 ring-inset ring-primary/25",
              )}
            >
              <span
                className={cn(
                  "inline-flex h-8 min-w-8 items-center justify-center self-start rounded-full px-2 text-sm font-semibold",
                  day.isToday && "bg-primary/14 text-primary",
                )}
              >
                {day.dayNumber}
              </span>
              {shown.map((entry) => (
                <DeliveryChip
                  key={entry.id}
                  entry={entry}
                  opacity={chipOpacity}
                  statusLine={`${text.status}: ${text.statusLabels[entry.status] ?? entry.status}`}
                  onOpen={() => navigate(`/proyectos/${entry.id}`)}
                />
              ))}
              {hidden > 0 ? (
                <button
                  type="button"
                  className="self-start text-[11px] font-medium text-primary/80 hover:underline"
                  data-testid="calendar-more"
                  onClick={() => toggleDay(day.isoDate, true)}
                >
                  +{hidden} {text.more}
                </button>
              ) : isExpanded && list.length > collapsedChips ? (
                <button
                  type="button"
                  className="self-start text-[11px] font-medium text-muted-foreground hover:underline"
                  data-testid="calendar-less"
                  onClick={() => toggleDay(day.isoDate, false)}
                >
                  {text.showLess}
                </button>
              ) : null}
              {dayHolidays.length > 0 ? (
                <p className="mt-auto text-[10px] leading-4 text-primary/80" data-testid="calendar-holiday">
                  {dayHolidays.map((h) => h.name).join(" · ")}
                </p>
              ) : null}
            </div>
          );
        })}
      </div>
    </section>
  );
}

function DeliveryChip({
  entry,
  opacity,
  statusLine,
  onOpen,
}: {
  entry: DeliveryEntry;
  opacity: number;
  statusLine: string;
  onOpen: () => void;
}) {
  return (
    <Tooltip delayDuration={120}>
      <TooltipTrigger asChild>
        <button
          type="button"
          data-testid="calendar-chip"
          data-project-id={entry.id}
          className="w-full truncate rounded-md py-1 pl-2.5 pr-2 text-left text-xs font-medium text-foreground transition-transform hover:-translate-y-px"
          style={{ backgroundColor: withAlpha(entry.colorHex, opacity), boxShadow: `inset 3px 0 0 ${entry.colorHex}` }}
          onClick={onOpen}
        >
          {entry.projectName}
        </button>
      </TooltipTrigger>
      <TooltipContent side="top" className="max-w-[280px]">
        <p className="font-bold">{entry.projectName}</p>
        <p>{entry.clientName}</p>
        <p>{statusLine}</p>
      </TooltipContent>
    </Tooltip>
  );
}
