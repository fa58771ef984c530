import { ChevronLeft, ChevronRight } from "lucide-react";
import type { ChangeEvent, ComponentProps } from "react";
import { DayPicker, type DropdownProps } from "react-day-picker";
import { useApp } from "../../data/settings/appContext";
import { buttonClasses } from "./button";
import { cn } from "./cn";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "./select";

// The years a calendar can reach: a century back and twenty years ahead of today.
export function calendarYearRange(today = new Date()): { startMonth: Date; endMonth: Date } {
  const year = today.getFullYear();
  return { startMonth: new Date(year - 100, 0, 1), endMonth: new Date(year + 20, 11, 1) };
}

function CaptionSelect({ value, onChange, options, disabled, className, ...rest }: DropdownProps) {
  const choose = (next: string) => {
    onChange?.({ target: { value: next } } as ChangeEvent<HTMLSelectElement>);
  };
  return (
    <Select value={String(value)} onValueChange={choose} disabled={disabled}>
      <SelectTrigger aria-label={rest["aria-label"]} className={cn("h-9 w-full hover:bg-accent/30", className)}>
        <SelectValue />
      </SelectTrigger>
      <SelectContent position="popper" side="bottom" align="start" avoidCollisions={false} className="max-h-64">
        {options?.map((option) => (
          <SelectItem key={option.value} value={String(option.value)} disabled={option.disabled}>
            {option.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}

export type CalendarProps = ComponentProps<typeof DayPicker>;

// Weeks start on Monday and the names follow the interface language unless the caller passes a
// locale of its own.
export function Calendar({ className, classNames, locale, ...props }: CalendarProps) {
  const { dateLocale } = useApp();
  const { startMonth, endMonth } = calendarYearRange();
  return (
    <DayPicker
      showOutsideDays
      captionLayout="dropdown"
      weekStartsOn={1}
      startMonth={startMonth}
      endMonth={endMonth}
      locale={locale ?? dateLocale}
      className={cn("p-3", className)}
      classNames={{
        months: "relative flex flex-col",
        month: "space-y-4",
        month_caption: "flex h-9 items-center justify-center px-8",
        caption_label: "sr-only",
        dropdowns: "flex w-full items-center justify-center gap-2",
        months_dropdown: "min-w-[9.5rem]",
        years_dropdown: "min-w-[6.5rem]",
        // The bar spans the caption to put its buttons at both ends; only the buttons take the
        // pointer, so the month and year lists between them can be opened.
        nav: "pointer-events-none absolute inset-x-0 top-1 flex items-center justify-between",
        button_previous: cn(buttonClasses("outline"), "pointer-events-auto h-7 w-7 bg-transparent p-0 opacity-60 hover:opacity-100"),
        button_next: cn(buttonClasses("outline"), "pointer-events-auto h-7 w-7 bg-transparent p-0 opacity-60 hover:opacity-100"),
        month_grid: "w-full border-collapse",
        weekdays: "flex",
        weekday: "w-9 text-[0.8rem] font-normal text-muted-foreground",
        week: "mt-2 flex w-full",
        day: "h-9 w-9 p-0 text-center text-sm",
        day_button: cn(buttonClasses("ghost"), "h-9 w-9 p-0 font-normal"),
        today: "rounded-md bg-accent text-accent-foreground",
        selected:
          "rounded-md [&>button]:bg-primary [&>button]:text-primary-foreground [&>button:hover]:bg-primary [&>button:focus]:bg-primary",
        outside: "text-muted-foreground opacity-50",
        disabled: "text-muted-foreground opacity-50",
        hidden: "invisible",
        ...classNames,
      }}
      components={{
        Chevron: ({ orientation }) =>
          orientation === "left" ? <ChevronLeft className="h-4 w-4" /> : <ChevronRight className="h-4 w-4" />,
        MonthsDropdown: CaptionSelect,
        YearsDropdown: CaptionSelect,
      }}
      {...props}
    />
  );
}
