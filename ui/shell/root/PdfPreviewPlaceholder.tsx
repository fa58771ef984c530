// The document preview is mounted once, outside the router; until it exists it draws nothing.
export function PdfPreviewDialog() {
  return null;
}
