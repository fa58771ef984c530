// The text of a failure as the user sees it: an error object's message, or the core's
// plain-text rejection, trimmed; the action's own sentence when that is empty.
export function failureText(error: unknown, fallback: string): string {
  const text = error instanceof Error ? error.message : typeof error === "string" ? error : "";
  return text.trim() || fallback;
}
