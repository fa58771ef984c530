import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { createCommandClient } from "./commands";
import { startDriver, type Driver } from "../testing/driverInvoke";

// Every command name the typed client sends, found by calling each of its functions.
function commandNames(): string[] {
  const names: string[] = [];
  const client = createCommandClient(async <T,>(cmd: string) => {
    names.push(cmd);
    return null as T;
  });
  for (const call of Object.values(client) as (() => Promise<unknown>)[]) void call();
  return names;
}

// The real core knows every name the interface calls, so a renamed or dropped command fails
// here instead of in the running program. Each call goes out with no arguments: an answer or
// an argument error both show the name is known.
describe("command client against the real core", () => {
  let home: string;
  let driver: Driver;

  beforeAll(() => {
    home = mkdtempSync(path.join(tmpdir(), "tessel-ui-contract-"));
    const empty = path.join(home, "empty");
    mkdirSync(empty);
    // No desktop application and no opener to be found: showing the folder fails quietly
    // instead of opening a window on the machine running the tests.
    driver = startDriver(path.join(home, "data"), { XDG_DATA_DIRS: empty, PATH: empty });
  });
  afterAll(async () => {
    await driver?.close();
    rmSync(home, { recursive: true, force: true });
  });

  it("sends one distinct name per function", () => {
    const names = commandNames();
    expect(names.length).toBe(Object.keys(createCommandClient()).length);
    expect(new Set(names).size).toBe(names.length);
  });

  it.each(commandNames())("%s is a command of the core", async (name) => {
    const answer = await driver.invoke(name, {}).then(
      () => "answered",
      (error: unknown) => String(error),
    );
    expect(answer).not.toMatch(/^Command .* not found$/);
  });
});
