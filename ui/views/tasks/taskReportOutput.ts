import { loadSettings, resolveLogoSource } from "../../data/settings/settings";
import type { Member, Task } from "../../data/workspace/types";
import { renderEmployeeReportPdf, savePdfBlob } from "../../documents";
import { preparePdfReader, showPdfPreview } from "../../shell/preview";
import { toast } from "../../shell/toast/useToasts";
import type { ProjectNameOf, TaskFilters } from "./taskListing";
import { buildReportProps, taskReportFileName, type ProjectReportInfo } from "./taskReport";
import type { ReportTexts } from "./taskTexts";

export interface TaskReportInput {
  filters: TaskFilters;
  visible: readonly Task[];
  members: readonly Member[];
  projectName: ProjectNameOf;
  projectMap: ReadonlyMap<string, ProjectReportInfo>;
  localeTag: string;
  texts: ReportTexts;
}

async function renderWithSettings(input: TaskReportInput): Promise<{ blob: Blob; fileName: string }> {
  const companySettings = await loadSettings();
  const props = buildReportProps({ ...input, companySettings, companyLogoSrc: resolveLogoSource(companySettings) });
  // The document and its engine are loaded the first time a report is asked for.
  const blob = await renderEmployeeReportPdf(props);
  return { blob, fileName: taskReportFileName(props.employeeLabel) };
}

export async function printTaskReport(input: TaskReportInput): Promise<void> {
  const { texts } = input;
  preparePdfReader();
  try {
    const { blob, fileName } = await renderWithSettings(input);
    await showPdfPreview(blob, fileName, texts.previewTitle);
    toast({ title: texts.previewReady, description: texts.previewReadyDesc });
  } catch (error) {
    console.error(error);
    toast({ title: texts.printError, description: texts.previewError, variant: "destructive" });
  }
}

export async function exportTaskReport(input: TaskReportInput): Promise<void> {
  const { texts } = input;
  try {
    const { blob, fileName } = await renderWithSettings(input);
    const path = await savePdfBlob(blob, fileName);
    if (!path) return;
    toast({ title: texts.generated, description: path });
  } catch (error) {
    console.error(error);
    toast({ title: texts.pdfError, description: texts.pdfErrorDesc, variant: "destructive" });
  }
}
