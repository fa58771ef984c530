// Copies through a hidden text field and the document's copy command, for pages that
// offer no asynchronous clipboard. Any exception counts as a failed copy.
export function copyTextFallback(text: string): boolean {
  let field: HTMLTextAreaElement | null = null;
  try {
    field = document.createElement("textarea");
    field.value = text;
    field.readOnly = true;
    field.style.position = "fixed";
    field.style.opacity = "0";
    field.style.top = "0";
    field.style.left = "0";
    document.body.appendChild(field);
    field.select();
    return document.execCommand("copy");
  } catch {
    return false;
  } finally {
    field?.remove();
  }
}

// The clipboard API when the page has it (a rejection is not retried), else the fallback.
export async function copyText(text: string): Promise<void> {
  const clipboard = typeof navigator !== "undefined" ? navigator.clipboard : undefined;
  if (clipboard && typeof clipboard.writeText === "function") {
    await clipboard.writeText(text);
    return;
  }
  if (!copyTextFallback(text)) throw new Error("copy command failed");
}
