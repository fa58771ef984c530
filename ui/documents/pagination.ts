import { lineHeightOf, wrapLines, type TextStyle } from "./measure";

// The documents lay out their own pages: every text of a table row is broken into its printed
// lines here, so the height of each row, and of each piece of a row cut at a page's foot, is
// known before the engine runs. The engine then draws each page as planned and never breaks a
// page itself, which keeps long tables fast and puts every line exactly once on some page.

// One text of a cell: its printed lines and each line's height. `gapBefore` is the space above
// the text when another text of the cell stands over it.
export interface CellText {
  lines: string[];
  heights: number[];
  gapBefore: number;
}

// A cell holds texts stacked from the top, or one block that is never cut (a badge).
export type Cell = { texts: CellText[] } | { block: number };

export interface RowLayout {
  cells: Cell[];
  paddingTop: number;
  // Padding below the content with the bottom rule's width.
  paddingBottom: number;
  minHeight: number;
}

export function cellText(text: string, width: number, style: TextStyle, gapBefore = 0): CellText {
  const lines = wrapLines(text, width, style);
  return { lines, heights: lines.map((line) => lineHeightOf(line, style)), gapBefore };
}

// The slots of a cell, top to bottom: each line of each text (the first line of a later text
// carrying the gap above it), or the cell's one block.
function slotHeights(cell: Cell): number[] {
  if ("block" in cell) return [cell.block];
  const heights: number[] = [];
  cell.texts.forEach((text, i) => {
    text.heights.forEach((h, j) => heights.push(j === 0 && i > 0 ? h + text.gapBefore : h));
  });
  return heights;
}

// The part of a row on one page: for each cell the slots [from, to) printed there.
export interface RowPart {
  from: number[];
  to: number[];
  first: boolean;
  last: boolean;
  // The height the part takes on its page (paddings, rule and minimum height included).
  height: number;
}

// What the flow of a page is made of: rows, each optionally led by a block that must stay with
// the row's first part on its page (a group's header), and followed by a space.
export interface FlowRow<K> {
  key: K;
  row: RowLayout;
  lead?: number;
  after?: number;
  // Moved whole to the next page when it does not fit the space left (when it fits a page).
  keepWhole: boolean;
}

export interface PlacedPart<K> {
  key: K;
  part: RowPart;
  withLead: boolean;
  // The space after the row that is printed on this page (0 when it falls at the page's foot).
  after: number;
}

function sum(values: readonly number[], from: number, to: number): number {
  let total = 0;
  for (let i = from; i < to; i += 1) total += values[i];
  return total;
}

// How many slots of a cell, from `from`, fit into `budget` points.
function fitting(heights: readonly number[], from: number, budget: number): number {
  let used = 0;
  let to = from;
  while (to < heights.length && used + heights[to] <= budget + 1e-6) {
    used += heights[to];
    to += 1;
  }
  return to;
}

// Splits rows into pages. `space(page)` is the height the flow may fill on that page (the
// body less what stands above the flow there, such as page 1's opening or a repeated head).
// A row that does not fit the space left continues on the next page (or, when it is to be kept
// whole and fits a page, moves there whole); a row taller than a page runs over as many pages
// as it needs. A minimum height never pushes a row past a page's foot.
export function paginate<K>(flow: readonly FlowRow<K>[], space: (page: number) => number): PlacedPart<K>[][] {
  const pages: PlacedPart<K>[][] = [[]];
  let left = space(0);
  const newPage = () => {
    pages.push([]);
    left = space(pages.length - 1);
  };
  const current = () => pages[pages.length - 1];

  for (const item of flow) {
    const { row } = item;
    const lead = item.lead ?? 0;
    const after = item.after ?? 0;
    const slots = row.cells.map(slotHeights);
    const contentHeight = Math.max(0, ...slots.map((h) => sum(h, 0, h.length)));
    const natural = row.paddingTop + contentHeight + row.paddingBottom;
    const whole = Math.max(natural, row.minHeight);
    const all = { from: slots.map(() => 0), to: slots.map((h) => h.length) };
    const placeWhole = (height: number) => {
      current().push({ key: item.key, part: { ...all, first: true, last: true, height }, withLead: lead > 0, after: 0 });
      left -= lead + height;
      const gap = Math.min(after, Math.max(0, left));
      current()[current().length - 1].after = gap;
      left -= gap;
    };
    const fitsFresh = (height: number) => lead + height <= space(pages.length);

    if (lead + whole <= left) {
      placeWhole(whole);
      continue;
    }
    if (item.keepWhole && current().length > 0 && fitsFresh(whole)) {
      newPage();
      placeWhole(whole);
      continue;
    }
    if (lead + natural <= left) {
      placeWhole(left - lead);
      continue;
    }
    if (item.keepWhole && current().length > 0 && fitsFresh(natural)) {
      newPage();
      placeWhole(Math.min(whole, left - lead));
      continue;
    }

    // The row is cut: each part takes from every cell the lines that fit its page.
    const from = slots.map(() => 0);
    let used = 0; // height of the parts already placed, against the minimum height
    let first = true;
    for (;;) {
      const above = first ? lead : 0;
      const lastBudget = left - above - row.paddingTop - row.paddingBottom;
      const ends = slots.map((h, c) => fitting(h, from[c], lastBudget));
      if (ends.every((end, c) => end === slots[c].length)) {
        const content = Math.max(0, ...slots.map((h, c) => sum(h, from[c], h.length)));
        const height = Math.min(Math.max(row.paddingTop + content + row.paddingBottom, row.minHeight - used), left - above);
        current().push({ key: item.key, part: { from: [...from], to: ends, first, last: true, height }, withLead: first && lead > 0, after: 0 });
        left -= above + height;
        const gap = Math.min(after, Math.max(0, left));
        current()[current().length - 1].after = gap;
        left -= gap;
        break;
      }
      const budget = left - above - row.paddingTop;
      const to = slots.map((h, c) => fitting(h, from[c], budget));
      if (to.every((end, c) => end === slots[c].length)) {
        // Everything but the closing padding fits: the last line of the longest cell goes on,
        // so the row's end (and its rule) is never a part without a line.
        const longest = slots.reduce((best, h, c) => (sum(h, from[c], to[c]) > sum(slots[best], from[best], to[best]) ? c : best), 0);
        if (to[longest] > from[longest]) to[longest] -= 1;
      }
      // A first part must open every cell (a badge is never left behind), unless the page
      // holds nothing else, and each part takes something so the row always ends.
      const opensEvery = to.every((end, c) => end > from[c] || slots[c].length === from[c]);
      const takesAny = to.some((end, c) => end > from[c]);
      if ((first && !opensEvery) || !takesAny) {
        if (current().length > 0) {
          newPage();
          continue;
        }
        if (!takesAny) {
          // Not one line fits an empty page: print the next line of each cell regardless.
          to.forEach((_, c) => (to[c] = Math.min(slots[c].length, from[c] + 1)));
        }
      }
      const content = Math.max(0, ...slots.map((h, c) => sum(h, from[c], to[c])));
      const height = row.paddingTop + content;
      current().push({ key: item.key, part: { from: [...from], to, first, last: false, height }, withLead: first && lead > 0, after: 0 });
      used += height;
      to.forEach((end, c) => (from[c] = end));
      first = false;
      newPage();
    }
  }
  return pages;
}

// The lines of each text of a cell that one part prints, with whether the part opens that text
// (and so keeps the gap above it).
export function partTexts(cell: { texts: CellText[] }, from: number, to: number): { lines: string[]; opens: boolean; index: number }[] {
  const out: { lines: string[]; opens: boolean; index: number }[] = [];
  let slot = 0;
  cell.texts.forEach((text, index) => {
    const start = Math.max(from, slot);
    const end = Math.min(to, slot + text.lines.length);
    if (end > start) out.push({ lines: text.lines.slice(start - slot, end - slot), opens: start === slot, index });
    slot += text.lines.length;
  });
  return out;
}

// Whether a part prints the block of a block cell.
export function partHasBlock(from: number, to: number): boolean {
  return from === 0 && to > 0;
}
