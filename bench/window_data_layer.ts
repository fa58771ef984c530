// The interface's data layer as the pages use it, for the window benchmark (e2e.mjs): bundled
// on its own and run inside the real page, where it talks to the core through the real bridge.
import { createCommandClient } from "../ui/data/bridge/commands";
import { createWorkspaceOperations } from "../ui/data/workspace/operations";
import { createWorkspaceStore } from "../ui/data/workspace/workspaceStore";

const store = createWorkspaceStore(createCommandClient());
const ops = createWorkspaceOperations(store);
(window as unknown as { __tesselBench: unknown }).__tesselBench = { store, ops };
