import { formatDisplayDate } from "../data/text/format";

// formatDisplayDate for one rendering: a long table repeats the same few dates, and each
// formatting builds a date formatter of its own.
export function displayDateCache(): (value: string | null | undefined) => string {
  const cache = new Map<string, string>();
  return (value) => {
    const key = value ?? "";
    let text = cache.get(key);
    if (text === undefined) {
      text = formatDisplayDate(value);
      cache.set(key, text);
    }
    return text;
  };
}
