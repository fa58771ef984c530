// The printed documents. Pages import only this module; the layout engine (@react-pdf/renderer)
// and each document's layout are loaded on first use, never at start-up.
//
// Render entry points (each resolves to a PDF Blob of type "application/pdf"):
//   renderProjectPdf({ client, project, tasks, members, companySettings?, companyLogoSrc? })
//   renderBudgetPdf({ budget, budgetLines, project, client, companySettings? })
//   renderDeliveryCalendarPdf({ month, year, deliveriesByDay, holidayCountry?, companySettings?, companyLogoSrc? })
//   renderEmployeeReportPdf({ projectLabel, showProjectColumn?, employeeLabel, showEmployeeBadge?,
//                             employeeColorHex, startDateISO, endDateISO, groups, companySettings?, companyLogoSrc? })
// `companySettings` defaults to loadSettings() (the cached settings); `companyLogoSrc` defaults to
// resolveLogoSource(settings); `holidayCountry` defaults to the settings' holidayCountry.
// Types of the props: ProjectPDFProps, BudgetPDFProps, DeliveryCalendarPDFProps (DeliveriesByDay,
// DeliveryEntry), EmployeeReportPDFProps (TaskReportGroup, ReportTask) from ./types.
//
// Then either showPdfPreview(blob, suggestedFileName, title) (ui/shell/preview) or
// savePdfBlob(blob, suggestedFileName): asks the core for a path and writes the bytes there;
// resolves to the path, or null when the user cancelled the dialog (no toast, nothing written).
// Or the whole of either, with the view's toasts: runPrintFlow / runExportFlow (./documentFlow).
//
// File names: safeFileNamePart(text, maxLength), fileDateStamp() (local DDMMYYYY),
// documentToday() (local YYYY-MM-DD).
import { pdfPickSavePath, pdfWriteFile } from "../data/bridge/commands";
import { loadSettings, resolveLogoSource, type AppSettings } from "../data/settings/settings";
import type { ComponentType } from "react";
import { documentLoaders, type DocumentKind } from "./documentKinds";
import { blankLogo, prepareLogo } from "./logo";
import { planRender } from "./renderLimits";
import { RenderTimeoutError, renderInWorker } from "./workerRender";
import type {
  BudgetPDFProps,
  DeliveryCalendarPDFProps,
  EmployeeReportPDFProps,
  LogoSource,
  ProjectPDFProps,
} from "./types";

export { documentToday, fileDateStamp, safeFileNamePart } from "./fileNames";
export type * from "./types";

type WithSettings<P> = Omit<P, "companySettings" | "companyLogoSrc"> & {
  companySettings?: AppSettings;
  companyLogoSrc?: LogoSource;
};

export type ProjectPdfInput = WithSettings<ProjectPDFProps>;
export type BudgetPdfInput = Omit<BudgetPDFProps, "companySettings"> & { companySettings?: AppSettings };
export type DeliveryCalendarPdfInput = WithSettings<Omit<DeliveryCalendarPDFProps, "holidayCountry">> & {
  holidayCountry?: string;
};
export type EmployeeReportPdfInput = WithSettings<EmployeeReportPDFProps>;

const loadRenderer = () => import("./renderDocument");

// Gives up on a render on the page's thread that waits past its limit (a font or picture that
// never arrives); a layout that holds the thread itself cannot be cut short here.
function withinLimit(render: Promise<Blob>, limitMs: number): Promise<Blob> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new RenderTimeoutError(limitMs)), limitMs);
  });
  return Promise.race([render, expired]).finally(() => clearTimeout(timer));
}

// In the render worker; on the page's thread only where no worker can start. A failed render
// is a failure: it is never tried again here, which would freeze the window for nothing.
async function render<P extends object>(kind: DocumentKind, props: P): Promise<Blob> {
  const fromWorker = await renderInWorker(kind, props);
  if (fromWorker) return fromWorker;
  const onPage = async () => {
    const [{ renderToBlob }, component] = await Promise.all([loadRenderer(), documentLoaders[kind]()]);
    return renderToBlob(component as ComponentType<P>, props);
  };
  return withinLimit(onPage(), planRender(props).limitMs);
}

async function settingsOf(input: { companySettings?: AppSettings }): Promise<AppSettings> {
  return input.companySettings ?? (await loadSettings());
}

// A damaged picture that still looks like PNG or JPEG can make the engine fail; the document is
// then produced again with the logo box left empty.
async function withLogoRetry(logo: string | null, render: (logo: string | null) => Promise<Blob>): Promise<Blob> {
  try {
    return await render(logo);
  } catch (error) {
    if (!logo || logo === blankLogo || error instanceof RenderTimeoutError) throw error;
    console.warn("El logotipo no se pudo dibujar; el documento se genera sin él.", error);
    return render(blankLogo);
  }
}

export async function renderProjectPdf(input: ProjectPdfInput): Promise<Blob> {
  const companySettings = await settingsOf(input);
  const logo = await prepareLogo(input.companyLogoSrc !== undefined ? input.companyLogoSrc : resolveLogoSource(companySettings));
  return withLogoRetry(logo, (companyLogoSrc) =>
    render("ProjectPDF", { ...input, companySettings, companyLogoSrc } as ProjectPDFProps),
  );
}

export async function renderBudgetPdf(input: BudgetPdfInput): Promise<Blob> {
  const settings = await settingsOf(input);
  const logo = await prepareLogo(resolveLogoSource(settings));
  return withLogoRetry(logo, (companyLogo) =>
    render("BudgetPDF", { ...input, companySettings: { ...settings, company_logo: companyLogo ?? "" } }),
  );
}

export async function renderDeliveryCalendarPdf(input: DeliveryCalendarPdfInput): Promise<Blob> {
  const companySettings = await settingsOf(input);
  const logo = await prepareLogo(input.companyLogoSrc !== undefined ? input.companyLogoSrc : resolveLogoSource(companySettings));
  const holidayCountry = input.holidayCountry ?? companySettings.holidayCountry;
  return withLogoRetry(logo, (companyLogoSrc) =>
    render("DeliveryCalendarPDF", { ...input, holidayCountry, companySettings, companyLogoSrc }),
  );
}

export async function renderEmployeeReportPdf(input: EmployeeReportPdfInput): Promise<Blob> {
  const companySettings = await settingsOf(input);
  const logo = await prepareLogo(input.companyLogoSrc !== undefined ? input.companyLogoSrc : resolveLogoSource(companySettings));
  return withLogoRetry(logo, (companyLogoSrc) =>
    render("EmployeeReportPDF", { ...input, companySettings, companyLogoSrc } as EmployeeReportPDFProps),
  );
}

// The bytes cross the command bridge as a JSON array of numbers 0..255.
export async function blobToByteList(blob: Blob): Promise<number[]> {
  return Array.from(new Uint8Array(await blob.arrayBuffer()));
}

// Save flow after rendering: the core's save dialog, then the write. Resolves to the path
// written, or null when the user cancelled (null or empty answer). Rejects with the core's text.
export async function savePdfBlob(blob: Blob, suggestedFileName: string): Promise<string | null> {
  const path = await pdfPickSavePath(suggestedFileName);
  if (!path) return null;
  await pdfWriteFile(path, await blobToByteList(blob));
  return path;
}
