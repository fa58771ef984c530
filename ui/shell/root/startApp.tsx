import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppProviders } from "../../data/settings/appContext";
import { loadInitialSettings } from "../../data/settings/settings";
import { applyInitialTheme } from "../../data/settings/theme";
import { bootstrapWorkspace } from "../../data/workspace/workspaceStore";
import { AppRoot } from "./AppRoot";

// Nothing is drawn until the core has answered the bootstrap: the window meanwhile shows the empty
// page in the theme's background colour, already set before the wait.
export async function startApp(): Promise<void> {
  const settings = await loadInitialSettings();
  applyInitialTheme(settings);
  try {
    await bootstrapWorkspace();
  } catch {
    // No snapshot: the first-run setup opens at its data-file step, which says what to do.
  }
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
