import { FileText, Loader2, Plus, Printer, Trash2 } from "lucide-react";
import { useId, useRef, useState } from "react";
import { useApp } from "../../data/settings/appContext";
import { loadSettings } from "../../data/settings/settings";
import { useBudgets } from "../../data/workspace/hooks";
import type { BudgetStatus, Client, Project } from "../../data/workspace/types";
import { toast } from "../../shell/toast/useToasts";
import { Button } from "../../shell/widgets/button";
import { cn } from "../../shell/widgets/cn";
import { DateField } from "../../shell/widgets/DateField";
import { Input, Textarea } from "../../shell/widgets/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../../shell/widgets/select";
import { StatusBadge } from "../projects/ProjectTable";
import { fileDateStamp, renderBudgetPdf as renderBudgetDocument, safeFileNamePart } from "../../documents";
import { runExportFlow, runPrintFlow } from "../../documents/documentFlow";
import {
  budgetFileName,
  documentBudget,
  documentLines,
  draftFromBudget,
  draftFromLine,
  followLines,
  headerValues,
  keepsDraft,
  lineValues,
  newSaveTrack,
  sameDraft,
  sameRecords,
  trackSave,
  type BudgetDraft,
  type BudgetLineDraft,
  type SaveTrack,
} from "./budgetDrafts";
import { isRefusedAmount } from "./amountText";
import {
  amountSigns,
  computeBudgetTotals,
  discountFallback,
  draftLineSubtotal,
  parseAmountInput,
  taxRateFallback,
  twoDecimalText,
} from "./budgetMath";
import { budgetText } from "./budgetText";

export interface BudgetEditorProps {
  projectId: string;
  project: Project;
  client: Client;
}

const budgetStatuses: BudgetStatus[] = ["draft", "sent", "approved", "rejected"];
const statusFamily: Record<BudgetStatus, string> = { draft: "secondary", sent: "blue", approved: "emerald", rejected: "red" };

export function BudgetEditor({ projectId, project, client }: BudgetEditorProps) {
  const { locale, formatCurrency, t } = useApp();
  const text = budgetText(locale);
  const budgets = useBudgets();
  const budget = budgets.getBudget(projectId);
  const lines = budgets.listLinesByProject(projectId);

  // The header draft follows the stored budget; the line drafts follow the stored lines.
  const [header, setHeader] = useState<{ source: typeof budget; draft: BudgetDraft | null }>(() => ({
    source: budget,
    draft: budget ? draftFromBudget(budget) : null,
  }));
  // The running saves of the header and of each line, so that an answer does not wipe what was
  // typed, or sent, after it.
  const headerSaves = useRef(newSaveTrack<BudgetDraft>());
  const lineSaves = useRef(new Map<string, SaveTrack<BudgetLineDraft>>());
  let draft = header.draft;
  if (header.source !== budget) {
    const unchanged = header.source?.updatedAt === budget?.updatedAt;
    const keep = header.draft !== null && (unchanged || keepsDraft(header.draft, headerSaves.current));
    draft = budget ? (keep ? header.draft : draftFromBudget(budget)) : null;
    setHeader({ source: budget, draft });
  }
  const [lineState, setLineState] = useState(() => ({ source: lines, drafts: followLines([], [], lines) }));
  let lineDrafts = lineState.drafts;
  if (!sameRecords(lineState.source, lines)) {
    lineDrafts = followLines(lineState.drafts, lineState.source, lines, lineSaves.current);
    setLineState({ source: lines, drafts: lineDrafts });
  }

  // Amounts the fields refused when they lost the focus, by field, as the user typed them: the
  // field keeps showing them with its message while the draft holds the stored value.
  const [refused, setRefused] = useState<Readonly<Record<string, string>>>({});
  const [creating, setCreating] = useState(false);
  const [busyLine, setBusyLine] = useState<string | null>(null);
  const [pdfAction, setPdfAction] = useState<"print" | "export" | null>(null);

  const fail = (description: string) => toast({ title: "Error", description, variant: "destructive" });

  const setDraft = (changes: Partial<BudgetDraft>) => {
    setHeader((current) => (current.draft ? { ...current, draft: { ...current.draft, ...changes } } : current));
  };

  const setRefusedText = (key: string, value: string | null) =>
    setRefused((current) => {
      if (value === null && !(key in current)) return current;
      const next = { ...current };
      if (value === null) delete next[key];
      else next[key] = value;
      return next;
    });

  // A header amount that loses the focus is saved when it reads as an amount; otherwise the
  // field says so and nothing is saved.
  const leaveHeaderAmount = (field: "taxRate" | "discount", value: string) => {
    if (!budget) return;
    const fallback = field === "taxRate" ? taxRateFallback : discountFallback;
    if (isRefusedAmount(value, locale, amountSigns[field])) {
      setRefusedText(field, value);
      setDraft({ [field]: twoDecimalText(budget[field]) });
      return;
    }
    void saveBudgetHeader({ [field]: twoDecimalText(parseAmountInput(value, fallback, locale, amountSigns[field])) });
  };

  const saveBudgetHeader = async (changes: Partial<BudgetDraft>) => {
    if (!budget || !draft) return;
    const next = { ...draft, ...changes };
    setHeader((current) => ({ ...current, draft: next }));
    const shown = await trackSave(
      headerSaves.current,
      next,
      async () => {
        const saved = await budgets.updateBudget(projectId, headerValues(next, locale));
        if (!saved) fail(text.saveError);
        return saved;
      },
      () => {
        const stored = budgets.getBudget(projectId);
        return stored ? draftFromBudget(stored) : null;
      },
    );
    // The last save is in: what it sent shows as stored (normalised), unless typed over since.
    if (shown) setHeader((current) => (current.draft && sameDraft(current.draft, next) ? { ...current, draft: shown } : current));
  };

  const setLineDraft = (id: string, changes: Partial<BudgetLineDraft>) => {
    setLineState((current) => ({ ...current, drafts: current.drafts.map((d) => (d.id === id ? { ...d, ...changes } : d)) }));
  };

  const leaveLineAmount = (id: string, field: "quantity" | "unitPrice", value: string) => {
    const key = `${id}:${field}`;
    const stored = lines.find((l) => l.id === id);
    if (stored && isRefusedAmount(value, locale, amountSigns[field])) {
      setRefusedText(key, value);
      setLineDraft(id, { [field]: twoDecimalText(stored[field]) });
      return;
    }
    void saveBudgetLine(id);
  };

  const saveBudgetLine = async (id: string) => {
    const line = lineDrafts.find((d) => d.id === id);
    if (!line) return;
    setBusyLine(id);
    let track = lineSaves.current.get(id);
    if (!track) lineSaves.current.set(id, (track = newSaveTrack()));
    const shown = await trackSave(
      track,
      line,
      async () => {
        const saved = await budgets.updateBudgetLine(id, lineValues(line, locale));
        if (!saved) fail(text.lineSaveError);
        setBusyLine(null);
        return saved;
      },
      () => {
        const stored = budgets.listLinesByProject(projectId).find((l) => l.id === id);
        return stored ? draftFromLine(stored) : null;
      },
    );
    if (shown) setLineState((current) => ({ ...current, drafts: current.drafts.map((d) => (d.id === id && sameDraft(d, line) ? shown : d)) }));
  };

  const addBudgetLine = async () => {
    setBusyLine("new");
    const created = await budgets.createBudgetLine({
      projectId,
      order: lines.length + 1,
      concept: "",
      quantity: 1,
      unitPrice: 0,
      notes: "",
    });
    if (!created) fail(text.lineCreateError);
    setBusyLine(null);
  };

  const removeBudgetLine = async (id: string) => {
    setBusyLine(id);
    const ok = await budgets.deleteBudgetLine(id);
    if (ok) toast({ title: text.lineDeleted });
    else fail(text.lineDeleteError);
    setBusyLine(null);
  };

  const createBudgetForProject = async () => {
    setCreating(true);
    const created = await budgets.createBudget(projectId);
    if (created) toast({ title: text.created });
    else fail(text.createError);
    setCreating(false);
  };

  const renderBudgetPdf = async () => {
    if (!budget || !draft || lines.length === 0) throw new Error(text.noExportable);
    const companySettings = await loadSettings();
    return renderBudgetDocument({
      budget: documentBudget(budget, draft, locale),
      budgetLines: documentLines(lines, lineDrafts, locale),
      project,
      client,
      companySettings,
    });
  };
  const fileName = () => budgetFileName(text.filePrefix, project.name, fileDateStamp(), safeFileNamePart);

  const printBudget = async () => {
    if (!budget || lines.length === 0 || pdfAction) return;
    setPdfAction("print");
    await runPrintFlow({
      render: renderBudgetPdf,
      fileName,
      title: text.previewTitle,
      done: { title: text.previewReady, description: text.previewReadyDesc },
      failed: { title: text.printError, description: text.printErrorDesc },
    });
    setPdfAction(null);
  };

  const exportBudgetPdf = async () => {
    if (!budget || lines.length === 0 || pdfAction) return;
    setPdfAction("export");
    await runExportFlow({
      render: renderBudgetPdf,
      fileName,
      doneTitle: text.exported,
      failed: () => ({ title: text.exportError, description: text.exportErrorDesc }),
    });
    setPdfAction(null);
  };

  const heading = (
    <div>
      <p className="app-section-title">{text.section}</p>
      <h2 className="text-lg font-semibold">{text.heading}</h2>
    </div>
  );

  if (!budget || !draft) {
    return (
      <section className="app-panel flex flex-col gap-4 p-5 sm:p-6 md:flex-row md:items-center md:justify-between" data-testid="budget-editor">
        <div>
          {heading}
          <p className="mt-1 text-sm text-muted-foreground">{text.createHint}</p>
        </div>
        <Button className="min-w-[190px]" disabled={creating} onClick={() => void createBudgetForProject()} data-testid="budget-create">
          {creating ? <Loader2 className="animate-spin" /> : <Plus />}
          {text.create}
        </Button>
      </section>
    );
  }

  const totals = computeBudgetTotals(draft, lineDrafts, locale);
  const taxRateShown = twoDecimalText(parseAmountInput(draft.taxRate, taxRateFallback, locale, amountSigns.taxRate));

  return (
    <section className="app-panel space-y-6 p-5 sm:p-6" data-testid="budget-editor">
      <div className="flex flex-col gap-4 lg:flex-row lg:items-start lg:justify-between">
        <div>
          {heading}
          <p className="mt-1 text-sm text-muted-foreground">{text.manageHint}</p>
        </div>
        <div className="flex flex-wrap items-center gap-3">
          <StatusBadge family={statusFamily[draft.budgetStatus]}>
            {text.statuses[draft.budgetStatus]}
          </StatusBadge>
          {lines.length > 0 ? (
            <>
              <Button
                variant="outline"
                className="h-10 min-w-[160px]"
                disabled={pdfAction !== null}
                onClick={() => void printBudget()}
                data-testid="budget-print"
              >
                {pdfAction === "print" ? <Loader2 className="animate-spin" /> : <Printer />}
                {t("common.print")}
              </Button>
              <Button
                className="h-10 min-w-[160px]"
                disabled={pdfAction !== null}
                onClick={() => void exportBudgetPdf()}
                data-testid="budget-export"
              >
                {pdfAction === "export" ? <Loader2 className="animate-spin" /> : <FileText />}
                {t("common.exportPdf")}
              </Button>
            </>
          ) : null}
        </div>
      </div>

      <div className="grid gap-4 xl:grid-cols-3">
        <div className="rounded-[22px] border bg-muted/20 p-4">
          <p className="mb-2 text-sm font-medium">{text.statusCard}</p>
          <Select
            value={draft.budgetStatus}
            onValueChange={(value) => value !== draft.budgetStatus && void saveBudgetHeader({ budgetStatus: value as BudgetStatus })}
          >
            <SelectTrigger aria-label={text.statusCard} data-testid="budget-status">
              <SelectValue placeholder={text.statuses.draft} />
            </SelectTrigger>
            <SelectContent>
              {budgetStatuses.map((status) => (
                <SelectItem key={status} value={status}>
                  {text.statuses[status]}
                </SelectItem>
              ))}
            </SelectContent>
          </Select>
        </div>
        <div className="rounded-[22px] border bg-muted/20 p-4">
          <p className="mb-2 text-sm font-medium">{text.validUntil}</p>
          <DateField
            className="w-full"
            value={draft.validUntil}
            placeholder={text.selectDate}
            aria-label={text.validUntil}
            onChange={(value) => void saveBudgetHeader({ validUntil: value })}
          />
        </div>
        <div className="rounded-[22px] border bg-muted/20 p-4">
          <label className="mb-2 block text-sm font-medium" htmlFor={`budget-tax-${projectId}`}>
            {text.taxRate}
          </label>
          <AmountInput
            id={`budget-tax-${projectId}`}
            data-testid="budget-tax"
            value={draft.taxRate}
            refused={refused.taxRate}
            message={text.refusedTaxRate}
            onChange={(value) => {
              setRefusedText("taxRate", null);
              setDraft({ taxRate: value });
            }}
            onLeave={(value) => leaveHeaderAmount("taxRate", value)}
          />
        </div>
      </div>

      <div className="space-y-3">
        <div className="flex items-center justify-between gap-3">
          <h3 className="text-base font-semibold">{text.lines}</h3>
          <Button variant="outline" disabled={busyLine === "new"} onClick={() => void addBudgetLine()} data-testid="budget-add-line">
            {busyLine === "new" ? <Loader2 className="animate-spin" /> : <Plus />}
            {text.addLine}
          </Button>
        </div>
        {lineDrafts.length === 0 ? (
          <div className="rounded-[22px] border border-dashed py-8 text-center text-sm text-muted-foreground">{text.noLines}</div>
        ) : (
          lineDrafts.map((line) => (
            <div
              key={line.id}
              data-testid="budget-line"
              className="grid gap-3 rounded-[22px] border p-4 lg:grid-cols-[minmax(0,1.45fr)_110px_150px_140px_44px]"
            >
              <div className="space-y-2">
                <label className="block text-xs font-medium text-muted-foreground">{text.concept}</label>
                <Input
                  data-testid="line-concept"
                  value={line.concept}
                  placeholder={text.conceptPlaceholder}
                  onChange={(e) => setLineDraft(line.id, { concept: e.target.value })}
                  onBlur={() => void saveBudgetLine(line.id)}
                />
                <label className="block text-xs font-medium text-muted-foreground">{text.detail}</label>
                <Input
                  data-testid="line-detail"
                  value={line.notes}
                  placeholder={text.detailPlaceholder}
                  onChange={(e) => setLineDraft(line.id, { notes: e.target.value })}
                  onBlur={() => void saveBudgetLine(line.id)}
                />
              </div>
              <div className="space-y-2">
                <label className="block text-xs font-medium text-muted-foreground">{text.quantity}</label>
                <AmountInput
                  data-testid="line-quantity"
                  aria-label={text.quantity}
                  value={line.quantity}
                  refused={refused[`${line.id}:quantity`]}
                  message={text.refusedQuantity}
                  onChange={(value) => {
                    setRefusedText(`${line.id}:quantity`, null);
                    setLineDraft(line.id, { quantity: value });
                  }}
                  onLeave={(value) => leaveLineAmount(line.id, "quantity", value)}
                />
              </div>
              <div className="space-y-2">
                <label className="block text-xs font-medium text-muted-foreground">{text.unitPrice}</label>
                <AmountInput
                  data-testid="line-price"
                  aria-label={text.unitPrice}
                  value={line.unitPrice}
                  refused={refused[`${line.id}:unitPrice`]}
                  message={text.refusedUnitPrice}
                  onChange={(value) => {
                    setRefusedText(`${line.id}:unitPrice`, null);
                    setLineDraft(line.id, { unitPrice: value });
                  }}
                  onLeave={(value) => leaveLineAmount(line.id, "unitPrice", value)}
                />
              </div>
              <div className="space-y-2">
                <label className="block text-xs font-medium text-muted-foreground">{text.subtotal}</label>
                <div className="flex h-10 items-center rounded-md border bg-muted/30 px-3 text-sm" data-testid="line-subtotal">
                  {formatCurrency(draftLineSubtotal(line, locale))}
                </div>
              </div>
              <div className="lg:pt-7">
                <Button
                  variant="ghost"
                  size="icon"
                  aria-label={text.deleteLine}
                  disabled={busyLine === line.id}
                  onClick={() => void removeBudgetLine(line.id)}
                  data-testid="line-delete"
                >
                  {busyLine === line.id ? <Loader2 className="animate-spin" /> : <Trash2 />}
                </Button>
              </div>
            </div>
          ))
        )}
      </div>

      <div className="grid items-start gap-4 xl:grid-cols-[minmax(0,1.35fr)_320px]">
        <div className="space-y-2">
          <label className="block text-sm font-medium" htmlFor={`budget-notes-${projectId}`}>
            {text.generalNotes}
          </label>
          <Textarea
            id={`budget-notes-${projectId}`}
            rows={6}
            value={draft.notes}
            placeholder={text.notesPlaceholder}
            onChange={(e) => setDraft({ notes: e.target.value })}
            onBlur={(e) => void saveBudgetHeader({ notes: e.target.value })}
          />
        </div>
        <div className="space-y-3 rounded-[22px] border p-4" data-testid="budget-summary">
          <p className="text-sm font-semibold">{text.summary}</p>
          <SummaryRow label={text.subtotal} value={formatCurrency(totals.subtotal)} testId="total-subtotal" />
          <div className="space-y-1">
            <label className="block text-sm font-medium" htmlFor={`budget-discount-${projectId}`}>
              {text.discount}
            </label>
            <AmountInput
              id={`budget-discount-${projectId}`}
              data-testid="budget-discount"
              value={draft.discount}
              refused={refused.discount}
              message={text.refusedDiscount}
              onChange={(value) => {
                setRefusedText("discount", null);
                setDraft({ discount: value });
              }}
              onLeave={(value) => leaveHeaderAmount("discount", value)}
            />
          </div>
          <SummaryRow label={text.baseAmount} value={formatCurrency(totals.baseAmount)} testId="total-base" />
          <SummaryRow label={`${text.taxLabel} ${taxRateShown}%`} value={formatCurrency(totals.taxAmount)} testId="total-tax" />
          <div className="border-t pt-3">
            <div className="flex items-center justify-between text-lg font-semibold">
              <span>{text.total}</span>
              <span data-testid="total-total">{formatCurrency(totals.total)}</span>
            </div>
          </div>
        </div>
      </div>
    </section>
  );
}

function SummaryRow({ label, value, testId }: { label: string; value: string; testId: string }) {
  return (
    <div className="flex items-center justify-between text-sm">
      <span className="text-muted-foreground">{label}</span>
      <span className={cn("font-medium")} data-testid={testId}>
        {value}
      </span>
    </div>
  );
}

// An amount field: the decimal keyboard, and under the field its message while it holds a text
// that it refused.
function AmountInput({
  value,
  refused,
  message,
  onChange,
  onLeave,
  ...rest
}: {
  value: string;
  refused: string | undefined;
  message: string;
  onChange: (value: string) => void;
  onLeave: (value: string) => void;
  id?: string;
  "data-testid": string;
  "aria-label"?: string;
}) {
  const messageId = useId();
  const isRefused = refused !== undefined;
  return (
    <>
      <Input
        {...rest}
        inputMode="decimal"
        autoComplete="off"
        value={refused ?? value}
        aria-invalid={isRefused || undefined}
        aria-describedby={isRefused ? messageId : undefined}
        className={cn(isRefused && "border-destructive focus-visible:ring-destructive")}
        onChange={(e) => onChange(e.target.value)}
        onBlur={(e) => onLeave(e.target.value)}
      />
      {isRefused ? (
        <p id={messageId} role="alert" className="text-xs text-destructive" data-testid="amount-refused">
          {message}
        </p>
      ) : null}
    </>
  );
}
