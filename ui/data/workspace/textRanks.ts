// The place of each distinct text in the order `compare` gives, texts it holds equal sharing one
// place. A list of many records sorted by a collated text (a name, a title) then compares two
// numbers per step: only the distinct texts are collated, once each, and a collation costs far
// more than a comparison of numbers.
export function textRanks(texts: Iterable<string>, compare: (a: string, b: string) => number): Map<string, number> {
  const distinct = [...new Set(texts)].sort(compare);
  const ranks = new Map<string, number>();
  let rank = -1;
  distinct.forEach((text, i) => {
    if (i === 0 || compare(distinct[i - 1], text) !== 0) rank += 1;
    ranks.set(text, rank);
  });
  return ranks;
}
