import { Font } from "@react-pdf/renderer";
import { fallbackFamilies, longestUnbrokenWord, registerDocumentFonts } from "./fonts";

// Text metrics for laying out pages ahead of the engine. A character is measured in the font
// that will draw it: the standard font when it has the letter, else the first embedded fallback
// font that has it, the order in which the engine picks them. The widths are the fonts' own
// advance widths (the standard fonts' published metrics, the fallback font's tables).

interface MetricFont {
  unitsPerEm?: number;
  hasGlyphForCodePoint(code: number): boolean;
  encode?(text: string): [unknown, { advanceWidth: number }[]];
  glyphForCodePoint?(code: number): { advanceWidth: number };
}

interface FontSet {
  standard: MetricFont | null;
  fallbacks: MetricFont[];
  widths: Map<number, number>;
  // Whether the character lies outside the standard font (its line is then taller).
  outside: Map<number, boolean>;
}

const emptySet = (): FontSet => ({ standard: null, fallbacks: [], widths: new Map(), outside: new Map() });
const sets = { regular: emptySet(), bold: emptySet() };

// Line heights of a text that sets none: the font's ascent, descent and gap over its size.
export const standardLineHeight = 1.1;
export const fallbackLineHeight = (1854 + 434 + 67) / 2048;

async function loadFont(family: string, weight?: number): Promise<MetricFont | null> {
  const source = Font.getFont(weight ? { fontFamily: family, fontWeight: weight } : { fontFamily: family });
  if (!source) return null;
  await source.load();
  return (source.data as unknown as MetricFont) ?? null;
}

// The standard fonts always; the fallback fonts' tables only for a document that uses them.
export async function loadTextMetrics(withFallback = false): Promise<void> {
  registerDocumentFonts();
  const wanted: Promise<void>[] = [];
  if (!sets.regular.standard) wanted.push(loadFont("Helvetica").then((font) => void (sets.regular.standard = font)));
  if (!sets.bold.standard) wanted.push(loadFont("Helvetica-Bold").then((font) => void (sets.bold.standard = font)));
  if (withFallback && sets.regular.fallbacks.length === 0) {
    for (const [set, weight] of [[sets.regular, 400], [sets.bold, 700]] as const) {
      wanted.push(
        Promise.all(fallbackFamilies.map((family) => loadFont(family, weight))).then((fonts) => {
          set.fallbacks = fonts.filter((font): font is MetricFont => font !== null);
          set.widths.clear();
          set.outside.clear();
        }),
      );
    }
  }
  await Promise.all(wanted);
}

const unknownWidth = 556; // an average letter, when no loaded font can say

function standardWidth(font: MetricFont, text: string): number {
  try {
    const measured = font.encode?.(text)[1][0]?.advanceWidth;
    return typeof measured === "number" && measured >= 0 ? measured : unknownWidth;
  } catch {
    return unknownWidth;
  }
}

function measureCharacter(set: FontSet, code: number): number {
  const { standard } = set;
  if (standard?.hasGlyphForCodePoint(code)) return standardWidth(standard, String.fromCodePoint(code));
  for (const font of set.fallbacks) {
    if (!font.hasGlyphForCodePoint(code)) continue;
    const glyph = font.glyphForCodePoint?.(code);
    if (glyph && font.unitsPerEm) return (glyph.advanceWidth * 1000) / font.unitsPerEm;
  }
  // Nothing has it: the engine then draws it in the standard font.
  return standard ? standardWidth(standard, String.fromCodePoint(code)) : unknownWidth;
}

function fontSet(bold: boolean | undefined): FontSet {
  return bold ? sets.bold : sets.regular;
}

function charWidth(code: number, bold: boolean | undefined): number {
  const set = fontSet(bold);
  let width = set.widths.get(code);
  if (width === undefined) {
    width = measureCharacter(set, code);
    set.widths.set(code, width);
  }
  return width;
}

function drawnOutsideStandard(code: number, bold: boolean | undefined): boolean {
  const set = fontSet(bold);
  let outside = set.outside.get(code);
  if (outside === undefined) {
    outside = set.fallbacks.length > 0 && !(set.standard?.hasGlyphForCodePoint(code) ?? true) && set.fallbacks.some((f) => f.hasGlyphForCodePoint(code));
    set.outside.set(code, outside);
  }
  return outside;
}

export interface TextStyle {
  size: number;
  bold?: boolean;
  letterSpacing?: number;
  upper?: boolean;
  // A multiple of the size; when absent each line takes its fonts' own height.
  lineHeight?: number;
}

function shown(text: string, style: TextStyle): string {
  return style.upper ? text.toUpperCase() : text;
}

function rawWidth(text: string, style: TextStyle): number {
  let units = 0;
  let count = 0;
  for (const ch of text) {
    units += charWidth(ch.codePointAt(0)!, style.bold);
    count += 1;
  }
  return (units / 1000) * style.size + count * (style.letterSpacing ?? 0);
}

export function textWidth(text: string, style: TextStyle): number {
  return rawWidth(shown(String(text ?? ""), style), style);
}

// Height of one printed line of the text.
export function lineHeightOf(line: string, style: TextStyle): number {
  if (style.lineHeight !== undefined) return style.size * style.lineHeight;
  for (const ch of shown(line, style)) {
    if (drawnOutsideStandard(ch.codePointAt(0)!, style.bold)) return style.size * fallbackLineHeight;
  }
  return style.size * standardLineHeight;
}

// The engine's widths may differ from these by its kerning, and where a line mixes fonts it
// comes out a little wider still (its runs are shaped apart); a line is kept this much narrower
// than its box, so the engine never breaks a line that was planned whole.
const slack = 1;
const mixedFontSlack = 0.025;

function hasOutsideLetters(text: string, style: TextStyle): boolean {
  for (const ch of text) if (drawnOutsideStandard(ch.codePointAt(0)!, style.bold)) return true;
  return false;
}

const graphemes = typeof Intl !== "undefined" && "Segmenter" in Intl ? new Intl.Segmenter(undefined, { granularity: "grapheme" }) : null;

function pieces(word: string): string[] {
  return graphemes ? Array.from(graphemes.segment(word), (s) => s.segment) : Array.from(word);
}

// Cuts a word wider than the line into pieces that fit, letter by letter.
function cutWord(word: string, usable: number, style: TextStyle): string[] {
  const out: string[] = [];
  let current = "";
  let width = 0;
  for (const piece of pieces(word)) {
    const w = rawWidth(piece, style);
    if (current !== "" && width + w > usable) {
      out.push(current);
      current = "";
      width = 0;
    }
    current += piece;
    width += w;
  }
  if (current !== "" || out.length === 0) out.push(current);
  return out;
}

// The printed lines of `text` in a box `width` points wide: the text's own line breaks kept,
// each paragraph broken at spaces, and a long word wider than the line cut where the line ends.
// Every line, joined back with its line breaks, is drawn by the engine exactly as given, so the
// layout knows each line's place before the engine runs.
export function wrapLines(text: string, width: number, style: TextStyle): string[] {
  const plain = Math.max(1, width - slack);
  const mixed = Math.max(1, width - slack - width * mixedFontSlack);
  const source = shown(String(text ?? "").replace(/\r\n?/g, "\n"), style);
  const lines: string[] = [];
  for (const paragraph of source.split("\n")) {
    let line = "";
    let lineWidth = 0;
    let spaces = "";
    let outside = false;
    for (const token of paragraph.split(/( +)/)) {
      if (token === "") continue;
      if (token.startsWith(" ")) {
        // Spaces that open a paragraph are printed, as the engine prints them; others only
        // between two words of one line.
        if (line === "") {
          line = token;
          lineWidth = rawWidth(token, style);
        } else spaces = token;
        continue;
      }
      const wordWidth = rawWidth(token, style);
      const wordOutside = hasOutsideLetters(token, style);
      const usable = outside || wordOutside ? mixed : plain;
      const between = spaces;
      const gap = between === "" ? 0 : rawWidth(between, style);
      spaces = "";
      if (line !== "" && lineWidth + gap + wordWidth <= usable) {
        line += between + token;
        lineWidth += gap + wordWidth;
        outside ||= wordOutside;
        continue;
      }
      if (line.trim() !== "") lines.push(line.trimEnd());
      else if (line !== "" && lineWidth + wordWidth <= usable) {
        line += token;
        lineWidth += wordWidth;
        outside ||= wordOutside;
        continue;
      }
      const fresh = wordOutside ? mixed : plain;
      // The engine breaks inside a word only when it is longer than a set length; a shorter
      // word wider than its box runs over the box's edge on one line, as the engine draws it.
      const parts = wordWidth <= fresh || token.length <= longestUnbrokenWord ? [token] : cutWord(token, fresh, style);
      for (const part of parts.slice(0, -1)) lines.push(part);
      line = parts[parts.length - 1];
      lineWidth = rawWidth(line, style);
      outside = hasOutsideLetters(line, style);
    }
    lines.push(line.trimEnd());
  }
  return lines;
}

// Lines of `text` in `width` points.
export function lineCount(text: string, width: number, style: TextStyle): number {
  return Math.max(1, wrapLines(text, width, style).length);
}

// Height of a text block in `width` points.
export function textHeight(text: string, width: number, style: TextStyle): number {
  return wrapLines(text, width, style).reduce((sum, line) => sum + lineHeightOf(line, style), 0);
}
