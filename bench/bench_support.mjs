// What the benchmarks share: their command line, the figures' arithmetic, and the interface's
// sources bundled into one script that a page of the real window can run.

import { createRequire } from "node:module";
import path from "node:path";
import { pathToFileURL } from "node:url";

export const root = path.resolve(import.meta.dirname, "..");

// --key=value and --flag (as "1"), by key.
export function commandLineOptions(args = process.argv.slice(2)) {
  return Object.fromEntries(
    args.map((a) => {
      const [k, v] = a.replace(/^--/, "").split("=");
      return [k, v ?? "1"];
    }),
  );
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
export const mib = (bytes) => bytes / (1024 * 1024);

// `entry` and what it imports, built in memory with the interface's own build tool into one
// script that sets the global `name` when evaluated.
export async function pageBundle(entry, name) {
  const ui = path.join(root, "ui");
  const vite = await import(pathToFileURL(createRequire(path.join(ui, "package.json")).resolve("vite")).href);
  const built = await vite.build({
    root: ui,
    configFile: false,
    logLevel: "silent",
    build: { write: false, minify: true, lib: { entry, formats: ["iife"], name } },
  });
  return (Array.isArray(built) ? built[0] : built).output[0].code;
}
