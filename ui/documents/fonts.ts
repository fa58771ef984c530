import { Font } from "@react-pdf/renderer";
import { createContext, createElement, useContext, type ReactNode } from "react";

// The standard PDF fonts only hold Western European letters. A document whose texts need more
// names Helvetica first and Arimo (metric-compatible with Helvetica) after it in every text: the
// layout engine takes each character from the first font that has it, so "Łukasz" or "Дмитрий"
// print as written while every other letter stays in the standard font, and Arimo is embedded
// only for the letters that need it. Other documents name the standard fonts alone, which the
// engine lays out faster.
import latin400 from "@fontsource/arimo/files/arimo-latin-400-normal.woff?url";
import latin700 from "@fontsource/arimo/files/arimo-latin-700-normal.woff?url";
import latinExt400 from "@fontsource/arimo/files/arimo-latin-ext-400-normal.woff?url";
import latinExt700 from "@fontsource/arimo/files/arimo-latin-ext-700-normal.woff?url";
import cyrillic400 from "@fontsource/arimo/files/arimo-cyrillic-400-normal.woff?url";
import cyrillic700 from "@fontsource/arimo/files/arimo-cyrillic-700-normal.woff?url";
import cyrillicExt400 from "@fontsource/arimo/files/arimo-cyrillic-ext-400-normal.woff?url";
import cyrillicExt700 from "@fontsource/arimo/files/arimo-cyrillic-ext-700-normal.woff?url";
import greek400 from "@fontsource/arimo/files/arimo-greek-400-normal.woff?url";
import greek700 from "@fontsource/arimo/files/arimo-greek-700-normal.woff?url";
import greekExt400 from "@fontsource/arimo/files/arimo-greek-ext-400-normal.woff?url";
import greekExt700 from "@fontsource/arimo/files/arimo-greek-ext-700-normal.woff?url";

const subsets: [family: string, regular: string, bold: string][] = [
  ["Arimo-LatinExt", latinExt400, latinExt700],
  ["Arimo-Cyrillic", cyrillic400, cyrillic700],
  ["Arimo-CyrillicExt", cyrillicExt400, cyrillicExt700],
  ["Arimo-Greek", greek400, greek700],
  ["Arimo-GreekExt", greekExt400, greekExt700],
  ["Arimo-Latin", latin400, latin700],
];

export const fallbackFamilies = subsets.map(([family]) => family);

export interface FontPlan {
  regular: { fontFamily: string | string[] };
  bold: { fontFamily: string | string[]; fontWeight?: 700 };
}

export const standardFonts: FontPlan = { regular: { fontFamily: "Helvetica" }, bold: { fontFamily: "Helvetica-Bold" } };
export const fallbackFonts: FontPlan = {
  regular: { fontFamily: ["Helvetica", ...fallbackFamilies] },
  bold: { fontFamily: ["Helvetica-Bold", ...fallbackFamilies], fontWeight: 700 },
};

// The characters of the standard fonts' encoding beyond Latin-1.
const windowsExtras = new Set("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");

export function fitsStandardFont(text: string): boolean {
  for (const ch of text) {
    const code = ch.codePointAt(0)!;
    if (code < 0x80 || (code >= 0xa0 && code <= 0xff)) continue;
    if (!windowsExtras.has(ch)) return false;
  }
  return true;
}

// Whether any text in the props (records, settings, labels) lies outside the standard fonts.
function needsFallback(value: unknown, depth: number): boolean {
  if (typeof value === "string") return !fitsStandardFont(value);
  if (depth > 8 || value === null || typeof value !== "object") return false;
  const items = value instanceof Map ? [...value.values()] : Array.isArray(value) ? value : Object.values(value);
  return items.some((item) => needsFallback(item, depth + 1));
}

export function fontPlanFor(props: object): FontPlan {
  return needsFallback(props, 0) ? fallbackFonts : standardFonts;
}

const FontPlanContext = createContext<FontPlan>(standardFonts);

export function FontPlanProvider({ value, children }: { value: FontPlan; children: ReactNode }) {
  return createElement(FontPlanContext.Provider, { value }, children);
}

// A module's style sheet for the document's font plan, built once per plan.
export function stylesHook<S>(create: (plan: FontPlan) => S): () => S {
  const built = new Map<FontPlan, S>();
  return () => {
    const plan = useContext(FontPlanContext);
    let styles = built.get(plan);
    if (!styles) {
      styles = create(plan);
      built.set(plan, styles);
    }
    return styles;
  };
}

// A font file's address as the engine can open it: an absolute URL in the page (or a worker),
// a file path under Node (tests and the bench), where the bundler's addresses are paths below the
// interface folder.
function fontSource(url: string): string {
  if (typeof location !== "undefined" && location.href) return new URL(url, location.href).href;
  const here = import.meta.url;
  return decodeURIComponent(new URL(`..${url}`, here).pathname);
}

// Words break only where written (no English hyphenation of Spanish text); a run of more than
// 30 characters without a space (a reference, a pasted address) may break anywhere so it never
// runs out of its cell.
export const longestUnbrokenWord = 30;
function breakableWord(word: string): string[] {
  return word.length > longestUnbrokenWord ? Array.from(word) : [word];
}

let registered = false;
export function registerDocumentFonts(): void {
  if (registered) return;
  registered = true;
  Font.registerHyphenationCallback(breakableWord);
  for (const [family, regular, bold] of subsets) {
    Font.register({
      family,
      fonts: [
        { src: fontSource(regular), fontWeight: 400 },
        { src: fontSource(bold), fontWeight: 700 },
      ],
    });
  }
}
