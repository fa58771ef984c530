import { memo, useState } from "react";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../../shell/widgets/select";

export interface Choice {
  value: string;
  label: string;
}

export interface ChoiceSelectProps {
  value: string;
  onValueChange: (value: string) => void;
  choices: readonly Choice[];
  placeholder?: string;
  disabled?: boolean;
  triggerClassName?: string;
  "aria-label"?: string;
  "aria-labelledby"?: string;
  "data-testid"?: string;
}

// A select whose choices exist only while its list is open: a workshop may have a thousand
// projects, and a closed select that kept them all would cost every render of its page. The
// closed select shows the chosen label itself.
export const ChoiceSelect = memo(function ChoiceSelect({
  value,
  onValueChange,
  choices,
  placeholder,
  disabled,
  triggerClassName,
  ...rest
}: ChoiceSelectProps) {
  const [open, setOpen] = useState(false);
  const chosen = choices.find((choice) => choice.value === value);
  return (
    <Select value={value} onValueChange={onValueChange} open={open} onOpenChange={setOpen} disabled={disabled}>
      <SelectTrigger
        className={triggerClassName}
        aria-label={rest["aria-label"]}
        aria-labelledby={rest["aria-labelledby"]}
        data-testid={rest["data-testid"]}
      >
        <SelectValue placeholder={placeholder}>{chosen ? chosen.label : undefined}</SelectValue>
      </SelectTrigger>
      <SelectContent>
        {open
          ? choices.map((choice) => (
              <SelectItem key={choice.value} value={choice.value}>
                {choice.label}
              </SelectItem>
            ))
          : null}
      </SelectContent>
    </Select>
  );
});
