import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { BrowserRouter } from "react-router";
import { useApp } from "../data/settings/appContext";
import { isOnboardingCompleted } from "../data/settings/settings";
import { getLastSnapshot, subscribeWorkspace } from "../data/workspace/workspaceStore";
import { AppLayout } from "../shell/layout/AppLayout";
import { TitleBar } from "../shell/titlebar/TitleBar";
import { ToastArea } from "../shell/toast/ToastArea";
import { UpdateBanner } from "../shell/updates/UpdateBanner";
import { checkForUpdates, useUpdateState } from "../shell/updates/updateState";
import { TooltipProvider } from "../shell/widgets/tooltip";
import { AppRoutes } from "./AppRoutes";
import { OnboardingFlow } from "../shell/setup/OnboardingFlow";
import { nextRememberedPath, showsFirstRun } from "./firstRunGate";
import { PdfPreviewDialog } from "../shell/preview";

export function AppRoot() {
  // Read so the root, and the pages with it, render again on every change of settings, language or theme.
  const app = useApp();
  const updater = useUpdateState();
  const [snapshot, setSnapshot] = useState(getLastSnapshot);
  const [firstRunCompleted, setFirstRunCompleted] = useState(false);
  const [routeTreeKey, setRouteTreeKey] = useState(0);
  const rememberedDbPath = useRef<string | null>(null);
  const updateCheckStarted = useRef(false);

  useEffect(() => {
    rememberedDbPath.current = getLastSnapshot()?.currentDbPath ?? null;
    setSnapshot(getLastSnapshot());
    return subscribeWorkspace(() => {
      const next = getLastSnapshot();
      setSnapshot(next);
      const step = nextRememberedPath(rememberedDbPath.current, next);
      rememberedDbPath.current = step.remembered;
      if (step.rebuild) setRouteTreeKey((key) => key + 1);
    });
  }, []);

  useEffect(() => {
    if (updateCheckStarted.current) return;
    updateCheckStarted.current = true;
    void checkForUpdates();
  }, []);

  const completeFirstRun = useCallback(() => setFirstRunCompleted(true), []);
  // The pages render again for a new snapshot (the data changed), another data file or a change
  // of settings, not when only the update check moves on: with thousands of records a page's
  // render is dear.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const routes = useMemo(() => <AppRoutes key={routeTreeKey} />, [routeTreeKey, snapshot, app]);
  // The window's chrome takes no props: it renders again for its own state and contexts only.
  const chrome = useMemo(
    () => (
      <>
        <TitleBar />
        <ToastArea />
        <PdfPreviewDialog />
      </>
    ),
    [],
  );
  const firstRun = showsFirstRun({ firstRunCompleted, snapshot, onboardingCompleted: isOnboardingCompleted() });

  // Once the main shell has been shown it stays for the page's life, however it was reached (the
  // setup completed, the setup's data-file step opening a file with the stored flag already true,
  // or straight from the start). A later failure, such as a save refused because another program
  // re-pointed the data file, is told by its toast where it happened: the setup never takes the
  // place of a page whose open form still holds what the user typed.
  useEffect(() => {
    if (!firstRun) setFirstRunCompleted(true);
  }, [firstRun]);

  return (
    <TooltipProvider>
      {chrome}
      <div className="pt-[38px]">
        {firstRun ? (
          <OnboardingFlow onComplete={completeFirstRun} />
        ) : (
          <BrowserRouter>
            <AppLayout banner={updater.available ? <UpdateBanner updater={updater} /> : null}>
              {routes}
            </AppLayout>
          </BrowserRouter>
        )}
      </div>
    </TooltipProvider>
  );
}
