import type { ReactNode } from "react";
import { render } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { vi } from "vitest";

// Fresh data-layer modules for each render, so every test starts with an empty settings
// cache, no workspace snapshot and no toast.
export async function freshModules() {
  vi.resetModules();
  const [appContext, settings, workspaceStore, toastStore] = await Promise.all([
    import("../../../data/settings/appContext"),
    import("../../../data/settings/settings"),
    import("../../../data/workspace/workspaceStore"),
    import("../../toast/toastStore"),
  ]);
  return { appContext, settings, workspaceStore, toastStore };
}

export type Modules = Awaited<ReturnType<typeof freshModules>>;

export async function renderInApp(modules: Modules, element: ReactNode, path = "/ajustes") {
  const initialSettings = await modules.settings.loadInitialSettings();
  const location = { current: "" };
  function LocationProbe() {
    const here = useLocation();
    location.current = here.pathname + here.search;
    return null;
  }
  const view = render(
    <modules.appContext.AppProviders initialSettings={initialSettings}>
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path="*" element={element} />
        </Routes>
        <LocationProbe />
      </MemoryRouter>
    </modules.appContext.AppProviders>,
  );
  return { ...view, location };
}

export function lastToast(modules: Modules) {
  return modules.toastStore.getToasts()[0];
}

// Transforms the data layer and the view under test once, so that the first test of a file
// does not carry the cost of compiling them.
export async function warmUp(importView: () => Promise<unknown>) {
  await freshModules();
  await importView();
}
