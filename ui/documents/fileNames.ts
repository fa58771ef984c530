// Parts of the suggested PDF file names. Only ASCII letters and digits survive, so a name is
// valid on every file system the user may save to.

export function safeFileNamePart(text: string, maxLength: number): string {
  const folded = String(text ?? "")
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/[^A-Za-z0-9]+/g, "_")
    .replace(/^_+|_+$/g, "");
  return (folded || "file").slice(0, Math.max(0, maxLength));
}

// Today's local date as DDMMYYYY.
export function fileDateStamp(now: Date = new Date()): string {
  const pad = (n: number, width = 2) => String(n).padStart(width, "0");
  return `${pad(now.getDate())}${pad(now.getMonth() + 1)}${pad(now.getFullYear(), 4)}`;
}

// The date a document prints as "today": the local calendar date as YYYY-MM-DD. (A UTC date
// would print yesterday for the first hours after local midnight east of Greenwich.)
export function documentToday(now: Date = new Date()): string {
  const pad = (n: number, width = 2) => String(n).padStart(width, "0");
  return `${pad(now.getFullYear(), 4)}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}
