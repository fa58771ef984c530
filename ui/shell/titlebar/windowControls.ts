import { appWindow } from "../../data/bridge/shell";

// Fire and forget: a refused or failed window operation leaves the window as it was, silently.
function fireAndForget(operation: () => Promise<unknown>): () => void {
  return () => {
    operation().catch(() => undefined);
  };
}

export const windowControls = {
  minimize: fireAndForget(appWindow.minimize),
  toggleMaximize: fireAndForget(appWindow.toggleMaximize),
  close: fireAndForget(appWindow.close),
};
