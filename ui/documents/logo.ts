// The header draws PNG and JPEG logos only. Anything else (SVG, WebP, an unreadable file, a
// damaged picture) leaves the logo box empty and the document is still produced.

const dataUrl = /^data:([^;,]*)(;[^,]*)?,(.*)$/s;

export type LogoKind = "png" | "jpeg" | null;

export function sniffImage(bytes: Uint8Array): LogoKind {
  if (bytes.length >= 8 && bytes[0] === 0x89 && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47) return "png";
  if (bytes.length >= 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff) return "jpeg";
  return null;
}

function base64Head(payload: string, count: number): Uint8Array {
  const chunk = payload.slice(0, Math.ceil(count / 3) * 4).replace(/[^A-Za-z0-9+/]/g, "");
  try {
    const binary = atob(chunk.slice(0, chunk.length - (chunk.length % 4)));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  } catch {
    return new Uint8Array();
  }
}

// A logo source the header may hand to the layout engine: a base64 data URL whose bytes are PNG
// or JPEG.
export function drawableLogo(source: string | null | undefined): string | null {
  if (!source) return null;
  const m = dataUrl.exec(source);
  if (!m || !m[2]?.includes("base64")) return null;
  const kind = sniffImage(base64Head(m[3], 12));
  return kind ? `data:image/${kind};base64,${m[3].replace(/\s+/g, "")}` : null;
}

function toBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

// Logos are small; a file larger than this is not a company logo and is not embedded.
const maxLogoBytes = 8 * 1024 * 1024;

// Reads a logo given by address (asset URL of a local file, http URL) into a data URL, so the
// document itself never fetches. A logo that cannot be read or is no PNG or JPEG becomes the
// marker `blankLogo`: the header keeps the box and draws nothing in it.
export const blankLogo = "data:,";
export async function prepareLogo(source: string | null | undefined): Promise<string | null> {
  if (!source) return null;
  if (source.startsWith("data:")) return drawableLogo(source) ?? blankLogo;
  try {
    const response = await fetch(source);
    if (!response.ok) return blankLogo;
    const bytes = new Uint8Array(await response.arrayBuffer());
    if (bytes.length > maxLogoBytes) return blankLogo;
    const kind = sniffImage(bytes);
    return kind ? `data:image/${kind};base64,${toBase64(bytes)}` : blankLogo;
  } catch {
    return blankLogo;
  }
}
