import "./styles/index.css";
import { commandClient } from "./data/bridge/commands";
import { loadInitialSettings } from "./data/settings/settings";

// The core is asked for the data file before the rest of the page's code is loaded, so that the
// core reads the file while the page loads and prepares its code instead of after.
const bootstrap = commandClient.workspaceBootstrap();
// Its failure is handled where it is awaited; this only keeps it from counting as unhandled meanwhile.
bootstrap.catch(() => undefined);
const settings = loadInitialSettings();
void import("./app/startApp").then(({ startApp }) => startApp({ bootstrap, settings }));
