import { Font } from "@react-pdf/renderer";

// Text metrics for laying out long tables ahead of the engine: the widths of the standard
// fonts, and the number of lines a text takes in a given width.

interface WidthSource {
  encode(text: string): [unknown, { advanceWidth: number }[]];
}

const fallbackWidth = 556; // an average letter, for characters the standard font lacks
const caches = { regular: new Map<number, number>(), bold: new Map<number, number>() };
let fonts: { regular: WidthSource | null; bold: WidthSource | null } = { regular: null, bold: null };

export async function loadTextMetrics(): Promise<void> {
  if (fonts.regular && fonts.bold) return;
  const regular = Font.getFont({ fontFamily: "Helvetica" });
  const bold = Font.getFont({ fontFamily: "Helvetica-Bold" });
  await Promise.all([regular?.load(), bold?.load()]);
  fonts = { regular: (regular?.data as unknown as WidthSource) ?? null, bold: (bold?.data as unknown as WidthSource) ?? null };
}

function charWidth(code: number, bold: boolean): number {
  const cache = bold ? caches.bold : caches.regular;
  let width = cache.get(code);
  if (width === undefined) {
    const font = bold ? fonts.bold : fonts.regular;
    width = fallbackWidth;
    if (font) {
      try {
        const [, positions] = font.encode(String.fromCodePoint(code));
        const measured = positions[0]?.advanceWidth;
        if (typeof measured === "number" && measured > 0) width = measured;
      } catch {
        width = fallbackWidth;
      }
    }
    cache.set(code, width);
  }
  return width;
}

export interface TextStyle {
  size: number;
  bold?: boolean;
  letterSpacing?: number;
  upper?: boolean;
}

export function textWidth(text: string, style: TextStyle): number {
  const shown = style.upper ? text.toUpperCase() : text;
  let units = 0;
  let count = 0;
  for (const ch of shown) {
    units += charWidth(ch.codePointAt(0)!, style.bold === true);
    count += 1;
  }
  return (units / 1000) * style.size + count * (style.letterSpacing ?? 0);
}

// Lines of `text` in `width` points, breaking at spaces (and inside a word only when the word
// alone is wider than the line), kept line breaks included. A little narrower than the real
// width, so the estimate errs on the side of more lines.
export function lineCount(text: string, width: number, style: TextStyle): number {
  const usable = Math.max(1, width * 0.96);
  const space = textWidth(" ", style);
  let lines = 0;
  for (const paragraph of String(text ?? "").split("\n")) {
    let current = 0;
    let paragraphLines = 1;
    for (const word of paragraph.split(/ +/)) {
      if (word === "") continue;
      let w = textWidth(word, style);
      if (current > 0 && current + space + w <= usable) {
        current += space + w;
        continue;
      }
      if (current > 0) paragraphLines += 1;
      while (w > usable) {
        paragraphLines += 1;
        w -= usable;
      }
      current = w;
    }
    lines += paragraphLines;
  }
  return Math.max(1, lines);
}

// Height of a text block: lines times the line height (the fonts' own 1.1 when none is set).
export function textHeight(text: string, width: number, style: TextStyle & { lineHeight?: number }): number {
  return lineCount(text, width, style) * style.size * (style.lineHeight ?? 1.1);
}

// Splits items into pages: each page takes items while their heights fit its capacity; an item
// taller than a whole page stands alone on its page (the engine then continues it).
export function paginate<T>(items: readonly T[], heightOf: (item: T) => number, firstCapacity: number, capacity: number): T[][] {
  const pages: T[][] = [[]];
  let left = firstCapacity;
  for (const item of items) {
    const height = heightOf(item);
    const page = pages[pages.length - 1];
    if (height > left && page.length > 0) {
      pages.push([item]);
      left = capacity - height;
    } else {
      page.push(item);
      left -= height;
    }
  }
  return pages;
}
