import { CalendarIcon } from "lucide-react";
import { useState } from "react";
import { useApp } from "../../data/settings/appContext";
import { Button } from "./button";
import { Calendar } from "./calendar";
import { cn } from "./cn";
import { Popover, PopoverContent, PopoverTrigger } from "./popover";

const isoDay = /^(\d{4})-(\d{2})-(\d{2})$/;

// A stored calendar date (YYYY-MM-DD) as that day in local time, or nothing when it is not one.
export function parseIsoDay(value: string): Date | undefined {
  const match = isoDay.exec(value.trim());
  if (!match) return undefined;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(year, month - 1, day);
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day) return undefined;
  return date;
}

export function toIsoDay(date: Date): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

export interface DateFieldProps {
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  className?: string;
  disabled?: boolean;
  id?: string;
  "aria-label"?: string;
}

// Every date field of the program: picking a day stores it, picking the selected day again empties it.
export function DateField({ value, onChange, placeholder, className, disabled, id, ...rest }: DateFieldProps) {
  const { formatDate } = useApp();
  const [open, setOpen] = useState(false);
  const selected = parseIsoDay(value);
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <Button
          id={id}
          variant="outline"
          disabled={disabled}
          aria-label={rest["aria-label"]}
          className={cn("justify-start rounded-2xl text-left font-normal", !value && "text-muted-foreground", className)}
        >
          <CalendarIcon className="text-foreground" />
          {value ? formatDate(value) : placeholder}
        </Button>
      </PopoverTrigger>
      <PopoverContent align="start" className="w-auto p-0">
        <Calendar
          mode="single"
          autoFocus
          selected={selected}
          defaultMonth={selected}
          onSelect={(day: Date | undefined) => {
            onChange(day ? toIsoDay(day) : "");
            setOpen(false);
          }}
        />
      </PopoverContent>
    </Popover>
  );
}
