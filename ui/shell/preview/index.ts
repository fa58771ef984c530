// The document preview: showPdfPreview(blob, suggestedFileName, title) opens it from any page;
// PdfPreviewDialog is mounted once at the root.
export { PdfPreviewDialog } from "./PdfPreviewDialog";
export {
  closePdfPreview,
  getPdfPreviewState,
  openPdfPreview,
  showPdfPreview,
  subscribePdfPreview,
  type PdfPreviewState,
} from "./previewStore";
