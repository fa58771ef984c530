import { CalendarIcon } from "lucide-react";
import { useApp } from "../../data/settings/appContext";
import { interpolate } from "../../data/text/i18n";
import type { MemberForm } from "../../data/workspace/operations";
import { Button } from "../../shell/widgets/button";
import { Calendar } from "../../shell/widgets/calendar";
import { cn } from "../../shell/widgets/cn";
import { toIsoDay } from "../../shell/widgets/DateField";
import { Dialog, DialogContent, DialogHeader, DialogTitle } from "../../shell/widgets/dialog";
import { Input } from "../../shell/widgets/input";
import { Popover, PopoverContent, PopoverTrigger } from "../../shell/widgets/popover";
import { ageInYears, parseBirthDate } from "./birthDate";
import type { EmployeeTexts } from "./employeeTexts";

export type MemberFormValues = Required<
  Pick<MemberForm, "name" | "lastName" | "birthDateISO" | "mobile" | "email" | "role" | "colorHex">
>;

export const emptyMemberForm = (): MemberFormValues => ({
  name: "",
  lastName: "",
  birthDateISO: "",
  mobile: "",
  email: "",
  role: "",
  colorHex: "#3B82F6",
});

export interface EmployeeDialogProps {
  open: boolean;
  editing: boolean;
  form: MemberFormValues;
  texts: EmployeeTexts;
  saveLabel: string;
  birthPickerOpen: boolean;
  onBirthPickerOpenChange: (open: boolean) => void;
  onOpenChange: (open: boolean) => void;
  onChange: (update: (form: MemberFormValues) => MemberFormValues) => void;
  onSave: () => void;
}

function Field({ id, label, children }: { id?: string; label: string; children: React.ReactNode }) {
  return (
    <div className="grid content-start gap-2">
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      {children}
    </div>
  );
}

// No form element: Enter in a field saves nothing, only the button does.
export function EmployeeDialog(props: EmployeeDialogProps) {
  const { open, editing, form, texts, saveLabel, birthPickerOpen, onBirthPickerOpenChange, onOpenChange, onChange, onSave } =
    props;
  const { formatDate } = useApp();
  const set = (field: keyof MemberFormValues) => (event: { target: { value: string } }) => {
    const value = event.target.value;
    onChange((previous) => ({ ...previous, [field]: value }));
  };
  const birthDay = parseBirthDate(form.birthDateISO);
  const age = ageInYears(form.birthDateISO.trim());
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-w-[768px] rounded-[28px]" aria-describedby={undefined}>
        <DialogHeader>
          <DialogTitle>{editing ? texts.dialogEdit : texts.dialogNew}</DialogTitle>
        </DialogHeader>
        <div className="app-dialog-layout">
          <div className="grid gap-4 md:grid-cols-2">
            <Field id="member-name" label={texts.fieldName}>
              <Input id="member-name" value={form.name} onChange={set("name")} />
            </Field>
            <Field id="member-last-name" label={texts.fieldLastName}>
              <Input id="member-last-name" value={form.lastName} onChange={set("lastName")} />
            </Field>
          </div>
          <div className="grid gap-4 md:grid-cols-3">
            <Field id="member-birth" label={texts.fieldBirthDate}>
              <Popover open={birthPickerOpen} onOpenChange={onBirthPickerOpenChange}>
                <PopoverTrigger asChild>
                  <Button
                    id="member-birth"
                    variant="outline"
                    className={cn("w-full justify-start font-normal", !form.birthDateISO && "text-muted-foreground")}
                  >
                    <CalendarIcon className="text-foreground" />
                    {form.birthDateISO ? formatDate(form.birthDateISO) : texts.birthPlaceholder}
                  </Button>
                </PopoverTrigger>
                <PopoverContent align="start" className="w-auto p-0">
                  <Calendar
                    mode="single"
                    autoFocus
                    selected={birthDay}
                    defaultMonth={birthDay}
                    onSelect={(day: Date | undefined) => {
                      onChange((previous) => ({ ...previous, birthDateISO: day ? toIsoDay(day) : "" }));
                      onBirthPickerOpenChange(false);
                    }}
                  />
                </PopoverContent>
              </Popover>
            </Field>
            <Field id="member-age" label={texts.fieldAge}>
              <Input
                id="member-age"
                readOnly
                tabIndex={-1}
                className="bg-muted"
                value={age === undefined ? texts.noAge : interpolate(texts.ageText, { n: age })}
              />
            </Field>
            <Field id="member-role" label={texts.fieldRole}>
              <Input id="member-role" value={form.role} onChange={set("role")} />
            </Field>
          </div>
          <div className="grid gap-4 md:grid-cols-2">
            <Field id="member-mobile" label={texts.fieldMobile}>
              <Input id="member-mobile" value={form.mobile} onChange={set("mobile")} />
            </Field>
            <Field id="member-email" label={texts.fieldEmail}>
              <Input id="member-email" type="email" value={form.email} onChange={set("email")} />
            </Field>
          </div>
          <Field id="member-color" label={texts.fieldColor}>
            <div className="flex items-center gap-3">
              <input
                id="member-color"
                type="color"
                className="h-12 w-12 cursor-pointer rounded-md border bg-transparent p-1"
                value={/^#[0-9a-f]{6}$/i.test(form.colorHex) ? form.colorHex.toLowerCase() : "#3b82f6"}
                onChange={(event) => {
                  const value = event.target.value.toUpperCase();
                  onChange((previous) => ({ ...previous, colorHex: value }));
                }}
              />
              <Input readOnly tabIndex={-1} className="max-w-[140px] font-mono" value={form.colorHex.toUpperCase()} />
            </div>
          </Field>
        </div>
        <div className="app-dialog-actions flex justify-end">
          <Button onClick={onSave}>{saveLabel}</Button>
        </div>
      </DialogContent>
    </Dialog>
  );
}
