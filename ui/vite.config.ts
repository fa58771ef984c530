import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

export default defineConfig({
  root: import.meta.dirname,
  base: "/",
  plugins: [react(), tailwindcss()],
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
