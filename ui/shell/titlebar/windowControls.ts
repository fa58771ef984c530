import { invoke } from "../../data/transport";

type WindowCommand = "minimize" | "toggle_maximize" | "close";

// Fire and forget: a refused or failed window operation leaves the window as it was, silently.
function sendWindowCommand(command: WindowCommand): void {
  invoke(`plugin:window|${command}`, {}).catch(() => undefined);
}

export const windowControls = {
  minimize: () => sendWindowCommand("minimize"),
  toggleMaximize: () => sendWindowCommand("toggle_maximize"),
  close: () => sendWindowCommand("close"),
};
