// Colour texts as the documents read them. Records may carry any text; anything that is not
// #RGB or #RRGGBB falls back to the document's own default.

const sixDigits = /^#[0-9a-fA-F]{6}$/;
const threeDigits = /^#[0-9a-fA-F]{3}$/;

// Case kept, #RGB doubled, otherwise the fallback.
export function readHexColor(value: unknown, fallback: string): string {
  const text = typeof value === "string" ? value.trim() : "";
  if (sixDigits.test(text)) return text;
  if (threeDigits.test(text)) return `#${text[1]}${text[1]}${text[2]}${text[2]}${text[3]}${text[3]}`;
  return fallback;
}

export function rgbOf(hex: string): [number, number, number] {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)) as [number, number, number];
}

function hex2(n: number): string {
  return n.toString(16).toUpperCase().padStart(2, "0");
}

// Each channel moved toward white by the weight (0..1), halves rounded up.
export function mixTowardWhite(hex: string, weight: number): string {
  const w = Math.min(1, Math.max(0, weight));
  return `#${rgbOf(hex)
    .map((c) => hex2(Math.floor(c + (255 - c) * w + 0.5)))
    .join("")}`;
}

export function luminance(hex: string): number {
  const [r, g, b] = rgbOf(hex);
  return (0.299 * r + 0.587 * g + 0.114 * b) / 255;
}

// Dark text on light badges, white on dark ones.
export function textOnColor(hex: string): string {
  return luminance(hex) >= 0.62 ? "#111827" : "#FFFFFF";
}
