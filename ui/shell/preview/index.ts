// The document preview: showPdfPreview(blob, suggestedFileName, title) opens it from any page;
// PdfPreviewDialog is mounted once at the root. preparePdfReader starts the page reader while a
// document that will be shown is still being made.
export { PdfPreviewDialog } from "./PdfPreviewDialog";
export { preparePdfReader } from "./pdfPages";
export {
  closePdfPreview,
  getPdfPreviewState,
  openPdfPreview,
  showPdfPreview,
  subscribePdfPreview,
  type PdfPreviewState,
} from "./previewStore";
