import { FileDown, Loader2, Printer } from "lucide-react";
import { useMemo, useState } from "react";
import { useApp } from "../../data/settings/appContext";
import { loadSettings, resolveLogoSource } from "../../data/settings/settings";
import type { Client, Project } from "../../data/workspace/types";
import { Button } from "../../shell/widgets/button";
import { runExportFlow, runPrintFlow } from "../../documents/documentFlow";
import { renderDeliveryCalendarPdf } from "../../documents";
import { calendarFileName, countDeliveries, groupDeliveriesByDay } from "./deliveries";
import { DeliveryCalendar } from "./DeliveryCalendar";
import { monthName } from "./monthGrid";

export interface OperationalCalendarPanelProps {
  monthDate: Date;
  onMonthChange: (monthDate: Date) => void;
  projects: readonly Project[];
  clients: readonly Client[];
  holidayCountry: string;
}

// These texts are the same in both languages.
const panelTitle = "Calendario operativo";
const countMiddle = " entrega(s) visibles en ";
const previewTitle = "Calendario";
const previewReady = "Vista previa lista";
const previewReadyDesc = "Revisa el calendario y lanza la impresión desde la propia previsualización.";
const previewErrorDesc = "No se pudo abrir la vista previa del PDF.";

export function OperationalCalendarPanel(props: OperationalCalendarPanelProps) {
  const { monthDate, projects, clients } = props;
  const { localeTag, t } = useApp();
  const year = monthDate.getFullYear();
  const month = monthDate.getMonth() + 1;
  const deliveriesByDay = useMemo(() => groupDeliveriesByDay(projects, clients, year, month), [projects, clients, year, month]);
  const count = countDeliveries(deliveriesByDay);
  const name = useMemo(() => monthName(new Date(year, month - 1, 1), localeTag), [year, month, localeTag]);
  const [busy, setBusy] = useState(false);

  const render = async () => {
    const companySettings = await loadSettings();
    return renderDeliveryCalendarPdf({
      month,
      year,
      deliveriesByDay,
      holidayCountry: companySettings.holidayCountry,
      companySettings,
      companyLogoSrc: resolveLogoSource(companySettings),
    });
  };
  const fileName = () => calendarFileName(name, year);

  const print = async () => {
    if (busy) return;
    setBusy(true);
    await runPrintFlow({
      render,
      fileName,
      title: previewTitle,
      done: { title: previewReady, description: previewReadyDesc },
      failed: { title: t("preview.error"), description: previewErrorDesc },
    });
    setBusy(false);
  };

  const exportPdf = async () => {
    if (busy) return;
    setBusy(true);
    await runExportFlow({
      render,
      fileName,
      doneTitle: t("common.exportPdf"),
      failed: (file) => ({ title: t("preview.error"), description: file }),
    });
    setBusy(false);
  };

  return (
    <div className="space-y-5">
      <div
        className="flex flex-col gap-4 rounded-[28px] border bg-card p-4 sm:p-5 lg:flex-row lg:items-center lg:justify-between"
        data-testid="calendar-panel"
      >
        <div>
          <p className="text-sm font-semibold">{panelTitle}</p>
          <p className="text-xs text-muted-foreground" data-testid="calendar-count">
            {count}
            {countMiddle}
            {name} {year}
          </p>
        </div>
        <div className="flex flex-wrap gap-3">
          <Button variant="outline" className="h-10 min-w-[160px]" disabled={busy} onClick={() => void print()} data-testid="calendar-print">
            {busy ? <Loader2 className="animate-spin" /> : <Printer />}
            {t("common.print")}
          </Button>
          <Button className="h-10 min-w-[160px]" disabled={busy} onClick={() => void exportPdf()} data-testid="calendar-export">
            {busy ? <Loader2 className="animate-spin" /> : <FileDown />}
            {t("common.exportPdf")}
          </Button>
        </div>
      </div>
      <DeliveryCalendar {...props} />
    </div>
  );
}
