import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useApp } from "../../data/settings/appContext";
import { foldText } from "../../data/workspace/workspaceUtils";
import { Input } from "../../shell/widgets/input";
import { cn } from "../../shell/widgets/cn";
import { materialSuggestions } from "./projectList";

const closeDelayMs = 120;

// The materials text field, offering the workshop's earlier materials while the user types.
export function MaterialsField({
  id,
  value,
  history,
  onChange,
  listOpenRef,
}: {
  id: string;
  value: string;
  history: readonly string[];
  onChange: (value: string) => void;
  // The dialog around the field reads this to leave Escape to the list while the list is open.
  listOpenRef?: { current: boolean };
}) {
  const { localeTag } = useApp();
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState<number | null>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const index = useMemo(() => history.map((text) => ({ text, folded: foldText(text) })), [history]);
  const query = foldText(value);
  const suggestions = useMemo(() => materialSuggestions(index, query, localeTag), [index, query, localeTag]);

  if (suggestions.length === 0 && (open || highlight !== null)) {
    setOpen(false);
    setHighlight(null);
  } else if (highlight !== null && highlight >= suggestions.length) {
    setHighlight(null);
  }

  const listShown = open && suggestions.length > 0;
  if (listOpenRef) listOpenRef.current = listShown;

  const cancelClose = () => {
    if (closeTimer.current) clearTimeout(closeTimer.current);
    closeTimer.current = null;
  };
  useEffect(() => cancelClose, []);

  const pick = (text: string) => {
    cancelClose();
    onChange(text);
    setOpen(false);
    setHighlight(null);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (suggestions.length === 0) return;
    const last = suggestions.length - 1;
    if (event.key === "ArrowDown") {
      event.preventDefault();
      setOpen(true);
      setHighlight((h) => (h === null || h >= last ? 0 : h + 1));
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      setOpen(true);
      setHighlight((h) => (h === null || h <= 0 ? last : h - 1));
    } else if (event.key === "Enter" && open) {
      event.preventDefault();
      pick(suggestions[highlight ?? 0]);
    } else if (event.key === "Escape" && open) {
      event.preventDefault();
      setOpen(false);
      setHighlight(null);
    }
  };

  return (
    <div className="relative">
      <Input
        id={id}
        value={value}
        autoComplete="off"
        role="combobox"
        aria-expanded={listShown}
        aria-controls={`${id}-suggestions`}
        onChange={(event) => {
          const text = event.target.value;
          onChange(text);
          setHighlight(null);
          const folded = foldText(text);
          setOpen(folded !== "" && index.some((entry) => entry.folded.includes(folded)));
        }}
        onFocus={() => {
          cancelClose();
          if (suggestions.length > 0) setOpen(true);
        }}
        onBlur={() => {
          cancelClose();
          closeTimer.current = setTimeout(() => {
            closeTimer.current = null;
            setOpen(false);
            setHighlight(null);
          }, closeDelayMs);
        }}
        onKeyDown={onKeyDown}
      />
      {listShown ? (
        <ul
          id={`${id}-suggestions`}
          role="listbox"
          data-testid="materials-suggestions"
          className="absolute left-0 right-0 top-full z-50 mt-1 max-h-64 overflow-y-auto rounded-md border bg-popover p-1 text-popover-foreground shadow-md"
        >
          {suggestions.map((text, i) => (
            <li
              key={text}
              role="option"
              aria-selected={highlight === i}
              className={cn("cursor-default rounded-sm px-2 py-1.5 text-sm", highlight === i && "bg-accent text-accent-foreground")}
              onMouseDown={(event) => {
                event.preventDefault();
                pick(text);
              }}
              onMouseEnter={() => setHighlight(i)}
            >
              {text}
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}
