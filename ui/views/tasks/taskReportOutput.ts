import { loadSettings, resolveLogoSource } from "../../data/settings/settings";
import type { Member, Task } from "../../data/workspace/types";
import { renderEmployeeReportPdf } from "../../documents";
import { runExportFlow, runPrintFlow } from "../../documents/documentFlow";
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

// The report's file name comes from the props its render builds, so the render hands it on.
function reportDocument(input: TaskReportInput): { render: () => Promise<Blob>; fileName: () => string } {
  let fileName = "";
  return {
    render: async () => {
      const rendered = await renderWithSettings(input);
      fileName = rendered.fileName;
      return rendered.blob;
    },
    fileName: () => fileName,
  };
}

export async function printTaskReport(input: TaskReportInput): Promise<void> {
  const { texts } = input;
  await runPrintFlow({
    ...reportDocument(input),
    title: texts.previewTitle,
    done: { title: texts.previewReady, description: texts.previewReadyDesc },
    failed: { title: texts.printError, description: texts.previewError },
  });
}

export async function exportTaskReport(input: TaskReportInput): Promise<void> {
  const { texts } = input;
  await runExportFlow({
    ...reportDocument(input),
    doneTitle: texts.generated,
    failed: () => ({ title: texts.pdfError, description: texts.pdfErrorDesc }),
  });
}
