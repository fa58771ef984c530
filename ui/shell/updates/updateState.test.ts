import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DownloadEvent, FoundUpdate } from "../../data/bridge/shell";
import type { CloseRequest } from "../../data/bridge/transport";
import {
  checkForUpdates,
  formatBytes,
  getUpdateState,
  installUpdateNow,
  resetUpdateStoreForTests,
  type UpdaterPlatform,
} from "./updateState";

const found: FoundUpdate = { rid: 7, currentVersion: "1.6.2", version: "1.7.0", date: null, body: "Notas" };

// A window that answers like the real one: the download sends its events, then settles.
function fakeWindow(overrides: Partial<UpdaterPlatform> = {}) {
  const calls: string[] = [];
  let closeHandler: ((request: CloseRequest) => void | Promise<void>) | null = null;
  const platform: UpdaterPlatform = {
    check: vi.fn(async () => {
      calls.push("check");
      return found;
    }),
    download: vi.fn(async (_rid: number, onEvent: (e: DownloadEvent) => void) => {
      calls.push("download");
      onEvent({ event: "Started", data: { contentLength: 10 } });
      onEvent({ event: "Progress", data: { chunkLength: 10 } });
      onEvent({ event: "Finished", data: {} });
    }),
    install: vi.fn(async () => {
      calls.push("install");
    }),
    release: vi.fn(async () => {
      calls.push("release");
    }),
    restart: vi.fn(async () => {
      calls.push("restart");
    }),
    destroyWindow: vi.fn(async () => {
      calls.push("destroy");
    }),
    onCloseRequested: vi.fn(async (handler) => {
      closeHandler = handler;
      return async () => undefined;
    }),
    ...overrides,
  };
  // Answers whether the window would close: a request the handler does not hold closes it.
  const requestClose = async () => {
    let held = false;
    await closeHandler?.({ preventDefault: () => (held = true) });
    return !held;
  };
  return { platform, calls, requestClose };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("formatBytes", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1.0 KB"],
    [1536, "1.5 KB"],
    [1048576, "1.0 MB"],
    [5242880, "5.0 MB"],
    [1073741824, "1.0 GB"],
  ])("%d is %s", (n, text) => expect(formatBytes(n)).toBe(text));
});

describe("update store", () => {
  beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => undefined));
  afterEach(() => vi.restoreAllMocks());

  it("checks once per run, sharing a running check", async () => {
    const { platform } = fakeWindow({ check: vi.fn(async () => null) });
    resetUpdateStoreForTests(platform);
    const [a, b] = await Promise.all([checkForUpdates(), checkForUpdates()]);
    expect(a).toBe(b);
    expect(a.status).toBe("up_to_date");
    expect(await checkForUpdates()).toBe(a);
    expect(platform.check).toHaveBeenCalledTimes(1);
    expect(platform.onCloseRequested).not.toHaveBeenCalled();
  });

  it("a failed check leaves no banner", async () => {
    const { platform } = fakeWindow({ check: vi.fn(async () => Promise.reject("offline")) });
    resetUpdateStoreForTests(platform);
    const state = await checkForUpdates();
    expect(state).toMatchObject({ status: "error", available: false, checked: true });
  });

  it("downloads a found update in the background and tracks its progress", async () => {
    const { platform } = fakeWindow();
    resetUpdateStoreForTests(platform);
    const state = await checkForUpdates();
    expect(state).toMatchObject({ status: "available", available: true, version: "1.7.0", notes: "Notas" });
    await settle();
    expect(getUpdateState()).toMatchObject({
      status: "downloaded",
      readyToInstall: true,
      downloadedBytes: 10,
      totalBytes: 10,
      progressPercent: 100,
    });
  });

  it("a failed signature check shows the background download's message", async () => {
    const { platform } = fakeWindow({
      download: vi.fn(async () => Promise.reject("invalid encoding in minisign data")),
    });
    resetUpdateStoreForTests(platform);
    await checkForUpdates();
    await settle();
    expect(getUpdateState()).toMatchObject({
      status: "available",
      readyToInstall: false,
      errorMessage: "No se pudo descargar la actualización en segundo plano.",
    });
  });

  it("installs a downloaded update on close, then destroys the window", async () => {
    const { platform, calls, requestClose } = fakeWindow();
    resetUpdateStoreForTests(platform);
    await checkForUpdates();
    await settle();
    expect(await requestClose()).toBe(false); // held: the store destroys the window itself
    expect(calls.slice(-3)).toEqual(["install", "release", "destroy"]);
  });

  it("after a failed install on close, the next close request closes the window", async () => {
    const { platform, calls, requestClose } = fakeWindow({ install: vi.fn(async () => Promise.reject("disk full")) });
    resetUpdateStoreForTests(platform);
    await checkForUpdates();
    await settle();
    expect(await requestClose()).toBe(false);
    expect(getUpdateState()).toMatchObject({
      status: "downloaded",
      errorMessage: "No se pudo instalar la actualización al cerrar la app.",
    });
    expect(await requestClose()).toBe(true);
    expect(platform.install).toHaveBeenCalledTimes(1);
    expect(calls).not.toContain("destroy");
  });

  it("closing during the download closes at once and installs nothing", async () => {
    let finish: () => void = () => undefined;
    const { platform, requestClose } = fakeWindow({
      download: vi.fn(
        (_rid: number, onEvent: (e: DownloadEvent) => void) =>
          new Promise<void>((resolve) => {
            onEvent({ event: "Started", data: {} });
            finish = resolve;
          }),
      ),
    });
    resetUpdateStoreForTests(platform);
    await checkForUpdates();
    expect(await requestClose()).toBe(true);
    expect(platform.install).not.toHaveBeenCalled();
    finish();
  });

  it.each(["not_writable", "program_replaced"] as const)(
    "a release this program cannot install (%s) is shown, never downloaded, and never holds a close",
    async (reason) => {
      const { platform, calls, requestClose } = fakeWindow({
        check: vi.fn(async () => ({ ...found, installBlocked: reason })),
      });
      resetUpdateStoreForTests(platform);
      const state = await checkForUpdates();
      await settle();
      expect(state).toMatchObject({ status: "available", available: true, version: "1.7.0", installBlocked: reason });
      expect(platform.onCloseRequested).not.toHaveBeenCalled();
      expect(await requestClose()).toBe(true);
      await installUpdateNow();
      expect(calls).toEqual(["release"]); // the found handle, freed; no download, no install
    },
  );

  it("installs now after a failed background download, downloading again first", async () => {
    let attempts = 0;
    const { platform, calls } = fakeWindow();
    const download = platform.download;
    platform.download = vi.fn(async (rid, onEvent) => {
      attempts += 1;
      if (attempts === 1) throw "network";
      return download(rid, onEvent);
    });
    resetUpdateStoreForTests(platform);
    await checkForUpdates();
    await settle();
    expect(getUpdateState().status).toBe("available");
    await installUpdateNow();
    expect(calls.slice(-3)).toEqual(["install", "release", "restart"]);
  });
});
