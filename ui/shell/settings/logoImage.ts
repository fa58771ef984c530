// The company logo travels inside the settings as a data URL, so the settings file carries
// the image itself. The printed documents can draw only PNG and JPEG, so only those are
// offered and accepted; a logo they cannot draw would leave an empty header later.

export const logoMimeTypes: Readonly<Record<string, string>> = {
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
};

const undrawableLogoExtensions = new Set(["svg", "webp"]);

export const logoDialogOptions = {
  multiple: false,
  directory: false,
  filters: [{ name: "Imágenes", extensions: ["png", "jpg", "jpeg"] }],
} as const;

// The text after the last "." of the whole path (the whole path without one), lower-cased.
export function logoExtension(path: string): string {
  return path.slice(path.lastIndexOf(".") + 1).toLowerCase();
}

// The type the bytes are labelled with; null for an image kind the documents cannot draw.
// Any other extension is read as PNG, the content is not examined.
export function logoMimeType(path: string): string | null {
  const extension = logoExtension(path);
  if (undrawableLogoExtensions.has(extension)) return null;
  return Object.hasOwn(logoMimeTypes, extension) ? logoMimeTypes[extension] : "image/png";
}

export function blobToDataUrl(
  bytes: ArrayLike<number>,
  mimeType: string,
  readingError: string,
): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      if (typeof reader.result === "string") resolve(reader.result);
      else reject(new Error(readingError));
    };
    reader.onerror = () => reject(reader.error ?? new Error(readingError));
    reader.readAsDataURL(new Blob([Uint8Array.from(bytes)], { type: mimeType }));
  });
}

export type ReadBytes = (path: string) => Promise<ArrayLike<number>>;

export async function logoDataUrlFromFile(
  path: string,
  readingError: string,
  readBytes: ReadBytes,
): Promise<string> {
  const mimeType = logoMimeType(path);
  if (mimeType === null) throw new Error(readingError);
  const bytes = await readBytes(path);
  return blobToDataUrl(bytes, mimeType, readingError);
}
