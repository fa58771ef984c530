import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppProviders } from "../data/settings/appContext";
import type { AppSettings } from "../data/settings/settings";
import { applyInitialTheme } from "../data/settings/theme";
import type { WorkspaceSnapshot } from "../data/workspace/types";
import { adoptSnapshot } from "../data/workspace/workspaceStore";
import { AppRoot } from "./AppRoot";
import { interfaceFontReady } from "./interfaceFont";

// The calls the page's entry has already sent, before this code was loaded.
export interface StartCalls {
  bootstrap: Promise<WorkspaceSnapshot>;
  settings: Promise<AppSettings>;
}

// Nothing is drawn until the core has answered the bootstrap: the window meanwhile shows the empty
// page in the theme's background colour, already set before the wait. Nothing else reaches the
// workspace store before the first draw, so the answer is adopted as it comes.
export async function startApp(calls: StartCalls): Promise<void> {
  // Asked for first: the face loads while the answers are awaited.
  const fontReady = interfaceFontReady();
  const settings = await calls.settings;
  applyInitialTheme(settings);
  try {
    adoptSnapshot(await calls.bootstrap);
  } catch {
    // No snapshot: the first-run setup opens at its data-file step, which says what to do.
  }
  await fontReady;
  const mount = document.getElementById("root");
  if (!mount) throw new Error("The page has no element with id root");
  createRoot(mount).render(
    <StrictMode>
      <AppProviders initialSettings={settings}>
        <AppRoot />
      </AppProviders>
    </StrictMode>,
  );
}
