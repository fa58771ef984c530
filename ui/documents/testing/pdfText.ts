import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

// Test helpers: the text of a PDF as poppler reads it, page by page, and a picture of its first page.
export async function pdfBytes(blob: Blob): Promise<Uint8Array> {
  return new Uint8Array(await blob.arrayBuffer());
}

export function writeTempPdf(bytes: Uint8Array, name = "document.pdf"): string {
  const dir = mkdtempSync(join(tmpdir(), "tessel-pdf-"));
  const path = join(dir, name);
  writeFileSync(path, bytes);
  return path;
}

export function pdfPages(bytes: Uint8Array): string[] {
  const path = writeTempPdf(bytes);
  const text = execFileSync("pdftotext", ["-layout", "-enc", "UTF-8", path, "-"], { encoding: "utf8" });
  const pages = text.split("\f");
  if (pages.length > 1 && pages[pages.length - 1].trim() === "") pages.pop();
  return pages;
}

export function pdfText(bytes: Uint8Array): string {
  return pdfPages(bytes).join("\n");
}

export function pdfFonts(bytes: Uint8Array): string {
  return execFileSync("pdffonts", [writeTempPdf(bytes)], { encoding: "utf8" });
}

// Keeps a PNG of the first page under test-results/ for review.
export function saveFirstPagePng(bytes: Uint8Array, artefactDir: string, baseName: string): void {
  mkdirSync(artefactDir, { recursive: true });
  execFileSync("pdftoppm", ["-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", writeTempPdf(bytes), join(artefactDir, baseName)]);
}

// The pictures a PDF embeds, as `pdfimages -list` reports them (one line each).
export function pdfImages(bytes: Uint8Array): string[] {
  const out = execFileSync("pdfimages", ["-list", writeTempPdf(bytes)], { encoding: "utf8" });
  return out.split("\n").slice(2).filter((line) => line.trim() !== "");
}

export const artefactDir = join(process.env.TESSEL_RESULTS ?? join(import.meta.dirname, "../../../test-results"), "documents");

export interface WordBox {
  page: number;
  text: string;
  xMin: number;
  yMin: number;
  yMax: number;
}

// Every word with its place on its page (points from the top), as `pdftotext -bbox` reads them.
export function pdfWordBoxes(bytes: Uint8Array): { pageHeight: number; words: WordBox[] } {
  const html = execFileSync("pdftotext", ["-bbox", writeTempPdf(bytes), "-"], { encoding: "utf8" });
  const pageHeight = Number(/<page width="[\d.]+" height="([\d.]+)"/.exec(html)?.[1] ?? 0);
  const words: WordBox[] = [];
  let page = 0;
  for (const line of html.split("\n")) {
    if (line.includes("<page ")) page += 1;
    const m = /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">(.*)<\/word>/.exec(line);
    if (m) words.push({ page, text: m[4], xMin: Number(m[1]), yMin: Number(m[2]), yMax: Number(m[3]) });
  }
  return { pageHeight, words };
}

// The document information as `pdfinfo` prints it.
export function pdfInfo(bytes: Uint8Array): string {
  return execFileSync("pdfinfo", [writeTempPdf(bytes)], { encoding: "utf8" });
}
