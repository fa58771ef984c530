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
// Any other extension is left to the content, which must be PNG or JPEG.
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

const pngSignature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const jpegSignature = [0xff, 0xd8, 0xff];

const startsWith = (bytes: ArrayLike<number>, signature: readonly number[]) =>
  bytes.length >= signature.length && signature.every((byte, i) => bytes[i] === byte);

// The kind the bytes really are, whatever the file is called: a file of another kind named
// ".png" would otherwise be saved as the logo and print as a broken header.
export function logoMimeTypeOfBytes(bytes: ArrayLike<number>): string | null {
  if (startsWith(bytes, pngSignature)) return "image/png";
  if (startsWith(bytes, jpegSignature)) return "image/jpeg";
  return null;
}

export async function logoDataUrlFromFile(
  path: string,
  readingError: string,
  readBytes: ReadBytes,
): Promise<string> {
  const mimeType = logoMimeType(path);
  if (mimeType === null) throw new Error(readingError);
  const bytes = await readBytes(path);
  const actual = logoMimeTypeOfBytes(bytes);
  if (actual === null) throw new Error(readingError);
  return blobToDataUrl(bytes, actual, readingError);
}
