import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import type { Plugin } from "vite";

// The preview's PDF reader draws the standard fonts from these outlines (served with the page
// under /pdfjs/standard_fonts/), never from the fonts of the system.
function pdfStandardFonts(): Plugin {
  const folder = path.join(import.meta.dirname, "node_modules/pdfjs-dist/standard_fonts");
  return {
    name: "tessel-pdf-standard-fonts",
    apply: "build",
    generateBundle() {
      for (const name of readdirSync(folder)) {
        this.emitFile({ type: "asset", fileName: `pdfjs/standard_fonts/${name}`, source: readFileSync(path.join(folder, name)) });
      }
    },
  };
}

export default defineConfig({
  root: import.meta.dirname,
  base: "/",
  plugins: [react(), tailwindcss(), pdfStandardFonts()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The page is served from inside the executable; keep the file set small and stable.
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
  },
  // The document render worker loads its layouts on demand, which needs module workers.
  worker: { format: "es" },
  test: {
    environment: "jsdom",
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "dist/**"],
  },
});
