import { invoke } from "../../data/bridge/shell";

// Prints a PDF through the window's own print command: the system print dialog, then each page
// drawn natively. Resolves when the dialog has closed (printed or cancelled).
export function printPdfNatively(bytes: number[], title: string): Promise<unknown> {
  return invoke<unknown>("plugin:printing|print_pdf", { bytes, title });
}
