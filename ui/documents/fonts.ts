import { Font } from "@react-pdf/renderer";

// The standard PDF fonts only hold Western European letters. Every text names Helvetica first
// and Arimo (metric-compatible with Helvetica) after it: the layout engine takes each character
// from the first font that has it, so "Łukasz" or "Дмитрий" print as written while every other
// text stays in the standard font. Arimo is embedded only when a text needs it.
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

const fallbackFamilies = subsets.map(([family]) => family);

export const regularFont = { fontFamily: ["Helvetica", ...fallbackFamilies] };
export const boldFont = { fontFamily: ["Helvetica-Bold", ...fallbackFamilies], fontWeight: 700 as const };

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
function breakableWord(word: string): string[] {
  return word.length > 30 ? Array.from(word) : [word];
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
