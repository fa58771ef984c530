import { readImageBytes } from "../../data/bridge/commands";
import { logoDataUrlFromFile, logoDialogOptions } from "./logoImage";
import { openFileDialog } from "../../data/bridge/shell";

export function readLogoAsDataUrl(path: string, readingError: string): Promise<string> {
  return logoDataUrlFromFile(path, readingError, readImageBytes);
}

// The open-file dialog, then the chosen file as a data URL; null when the user cancelled
// (or the dialog answered with a list, which a single-file dialog should never do).
export async function pickLogoDataUrl(readingError: string): Promise<string | null> {
  const chosen = await openFileDialog(logoDialogOptions);
  if (typeof chosen !== "string") return null;
  return readLogoAsDataUrl(chosen, readingError);
}
