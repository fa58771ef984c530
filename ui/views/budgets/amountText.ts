import type { Locale } from "../../data/text/i18n";

// The sign an amount may carry where its field means it: the VAT rate is a percentage, prices
// and the discount are euros, a quantity is a bare number.
export type AmountSign = "%" | "€" | null;

// A typed amount is blank, a number, or nothing the interface language writes.
export type AmountReading = { kind: "blank" } | { kind: "number"; value: number } | { kind: "refused" };

const separators: Record<Locale, { group: string; decimal: string }> = {
  es: { group: ".", decimal: "," },
  en: { group: ",", decimal: "." },
};

const escaped = (char: string) => `\\${char}`;

// Reads an amount as the interface language writes it: "1.234,56" in Spanish and "1,234.56" in
// English, their thousands marks only in whole groups of three; a plain number with one mark
// ("1,5" or "1.5") reads that mark as the decimal one in both. "1.234" is one thousand two
// hundred and thirty-four in Spanish, not 1.23. A refused text is never read as 0.
export function readAmount(text: string, locale: Locale, sign: AmountSign): AmountReading {
  let body = String(text ?? "").replace(/[\s\u00a0\u202f]+/g, " ").trim();
  if (body === "") return { kind: "blank" };
  if (sign !== null) {
    if (body.endsWith(sign)) body = body.slice(0, -sign.length).trimEnd();
    else if (sign === "€" && body.startsWith(sign)) body = body.slice(sign.length).trimStart();
  }
  let negative = false;
  if (body.startsWith("-") || body.startsWith("+")) {
    negative = body.startsWith("-");
    body = body.slice(1);
  }
  const { group, decimal } = separators[locale === "en" ? "en" : "es"];
  const grouped = new RegExp(`^([1-9]\\d{0,2}(?:${escaped(group)}\\d{3})+)(?:${escaped(decimal)}(\\d*))?$`).exec(body);
  let plain: string | null = null;
  if (grouped) {
    plain = `${grouped[1].split(group).join("")}.${grouped[2] || "0"}`;
  } else {
    const single = /^(\d*)(?:[.,](\d*))?$/.exec(body);
    if (single && `${single[1]}${single[2] ?? ""}` !== "") plain = `${single[1] || "0"}.${single[2] || "0"}`;
  }
  if (plain === null) return { kind: "refused" };
  const value = Number(plain);
  if (!Number.isFinite(value)) return { kind: "refused" };
  return { kind: "number", value: negative ? -value : value };
}

export const isRefusedAmount = (text: string, locale: Locale, sign: AmountSign): boolean =>
  readAmount(text, locale, sign).kind === "refused";
