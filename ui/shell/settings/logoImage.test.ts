import { describe, expect, it, vi } from "vitest";
import { blobToDataUrl, logoDataUrlFromFile, logoDialogOptions, logoMimeType } from "./logoImage";

const pngHeader = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

describe("logo image", () => {
  it.each([
    ["/home/ana/logo.png", "image/png"],
    ["/home/ana/LOGO.JPEG", "image/jpeg"],
    ["C:\\logos\\marca.Jpg", "image/jpeg"],
    ["/home/ana/logo", "image/png"],
    ["/home/ana/logo.gif", "image/png"],
    ["/home/ana.v2/logo", "image/png"],
    ["/home/ana/logo.svg", null],
    ["/home/ana/logo.WEBP", null],
  ])("%s is read as %s", (path, mime) => {
    expect(logoMimeType(path)).toBe(mime);
  });

  it("offers only the kinds the documents can draw", () => {
    expect(logoDialogOptions.filters).toEqual([{ name: "Imágenes", extensions: ["png", "jpg", "jpeg"] }]);
    expect(logoDialogOptions.multiple).toBe(false);
    expect(logoDialogOptions.directory).toBe(false);
  });

  it("writes the bytes unchanged as a base64 data URL", async () => {
    expect(await blobToDataUrl(pngHeader, "image/png", "x")).toBe("data:image/png;base64,iVBORw0KGgo=");
    expect(await blobToDataUrl([], "image/jpeg", "x")).toBe("data:image/jpeg;base64,");
  });

  it("reads a file through the core and types it by its extension", async () => {
    const readBytes = vi.fn().mockResolvedValue([0xff, 0xd8, 0xff]);
    expect(await logoDataUrlFromFile("/a/Marca.JPEG", "No se pudo leer la imagen.", readBytes)).toBe(
      "data:image/jpeg;base64,/9j/",
    );
    expect(readBytes).toHaveBeenCalledWith("/a/Marca.JPEG");
  });

  it("refuses an image the documents cannot draw without reading it", async () => {
    const readBytes = vi.fn();
    await expect(logoDataUrlFromFile("/a/logo.svg", "No se pudo leer la imagen.", readBytes)).rejects.toThrow(
      "No se pudo leer la imagen.",
    );
    expect(readBytes).not.toHaveBeenCalled();
  });

  it.each([
    { name: "random bytes named .png", path: "/a/logo.png", bytes: [0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 0x00] },
    { name: "an empty file", path: "/a/logo.jpg", bytes: [] },
    { name: "a GIF named .png", path: "/a/logo.png", bytes: [0x47, 0x49, 0x46, 0x38, 0x39, 0x61] },
    { name: "a cut PNG signature", path: "/a/logo.png", bytes: pngHeader.slice(0, 5) },
  ])("refuses $name: the content is no PNG or JPEG", async ({ path, bytes }) => {
    await expect(logoDataUrlFromFile(path, "No se pudo leer la imagen.", vi.fn().mockResolvedValue(bytes))).rejects.toThrow(
      "No se pudo leer la imagen.",
    );
  });

  it("labels the bytes by their content when the name says otherwise", async () => {
    expect(await logoDataUrlFromFile("/a/logo.jpg", "x", vi.fn().mockResolvedValue(pngHeader))).toBe("data:image/png;base64,iVBORw0KGgo=");
  });

  it("passes the core's read failure on", async () => {
    const readBytes = vi.fn().mockRejectedValue("Archivo no encontrado");
    await expect(logoDataUrlFromFile("/a/logo.png", "x", readBytes)).rejects.toBe("Archivo no encontrado");
  });
});
