// The update flow in the real window, against a release feed of the test's own: a loopback HTTPS
// server with a certificate authority made here, and a signing key made here. The program under
// test is the build's test program, which takes that feed, key and authority from its environment;
// each test runs a copy of it from a folder of its own, so that an update may replace it.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { createHash, generateKeyPairSync, randomBytes, sign } from "node:crypto";
import {
  chmodSync, copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync,
} from "node:fs";
import { createServer } from "node:https";
import { tmpdir } from "node:os";
import path from "node:path";

import { BIN, startDesktop, until, withApp } from "./harness.mjs";

const UPDATE_BIN = path.join(path.dirname(BIN), "tessel-update-test");
const PLATFORM = `linux-${{ x64: "x86_64", arm64: "aarch64", ia32: "i686" }[process.arch] ?? process.arch}`;

let desktop;
let feed;
const scratchDirs = [];

before(async () => {
  desktop = await startDesktop();
  feed = await startFeed();
});
after(async () => {
  await desktop?.stop();
  await feed?.stop();
  for (const dir of scratchDirs) rmSync(dir, { recursive: true, force: true });
});

function scratch(prefix) {
  const dir = mkdtempSync(path.join(tmpdir(), prefix));
  scratchDirs.push(dir);
  return dir;
}

// A release key as the build option takes it, and signatures in the release form.
function releaseKey() {
  const { publicKey, privateKey } = generateKeyPairSync("ed25519");
  const keyId = randomBytes(8);
  const raw = Buffer.from(publicKey.export({ format: "jwk" }).x, "base64url");
  const keyFile = `untrusted comment: minisign public key\n${Buffer.concat([Buffer.from("Ed"), keyId, raw]).toString("base64")}\n`;
  return {
    publicKeyText: Buffer.from(keyFile).toString("base64"),
    sign(data, trustedComment) {
      const digest = createHash("blake2b512").update(data).digest();
      const signature = sign(null, digest, privateKey);
      const global = sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), privateKey);
      const file =
        "untrusted comment: signature from tessel release key\n" +
        `${Buffer.concat([Buffer.from("ED"), keyId, signature]).toString("base64")}\n` +
        `trusted comment: ${trustedComment}\n${global.toString("base64")}\n`;
      return Buffer.from(file).toString("base64");
    },
  };
}

// The loopback HTTPS feed: a manifest offering `release` as 1.7.0, signed as that release.
async function startFeed() {
  const dir = scratch("tessel-feed-");
  const openssl = (args) => execFileSync("openssl", args, { cwd: dir, stdio: "ignore" });
  openssl(["req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
    "-days", "2", "-subj", "/CN=Tessel test CA"]);
  openssl(["req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", "server.key", "-out", "server.csr",
    "-subj", "/CN=127.0.0.1"]);
  writeFileSync(path.join(dir, "ext.cnf"), "subjectAltName=IP:127.0.0.1\n");
  openssl(["x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out", "server.pem",
    "-days", "2", "-extfile", "ext.cnf"]);

  const key = releaseKey();
  const release = Buffer.from("#!/bin/sh\n# tessel 1.7.0\nexit 0\n");
  const requests = [];
  const server = createServer(
    { key: readFileSync(path.join(dir, "server.key")), cert: readFileSync(path.join(dir, "server.pem")) },
    (request, response) => {
      requests.push(request.url);
      const base = `https://127.0.0.1:${server.address().port}`;
      if (request.url === "/latest.json") {
        response.setHeader("content-type", "application/json");
        response.end(JSON.stringify({
          version: "1.7.0",
          notes: "Mejoras",
          platforms: { [PLATFORM]: { url: `${base}/release`, signature: key.sign(release, `tessel 1.7.0 ${PLATFORM}`) } },
        }));
      } else if (request.url === "/release") {
        response.setHeader("content-length", release.length);
        response.end(release);
      } else {
        response.statusCode = 404;
        response.end();
      }
    },
  );
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    release,
    requests,
    env: {
      TESSEL_TEST_UPDATE_ENDPOINT: `https://127.0.0.1:${server.address().port}/latest.json`,
      TESSEL_TEST_UPDATE_PUBKEY: key.publicKeyText,
      TESSEL_TEST_UPDATE_CA_FILE: path.join(dir, "ca.pem"),
    },
    stop: () => new Promise((resolve) => server.close(resolve)),
  };
}

// A copy of the test program in a folder of its own, and a data folder that has run before.
function installedCopy() {
  const dir = scratch("tessel-install-");
  const folder = path.join(dir, "bin");
  mkdirSync(folder);
  const program = path.join(folder, "tessel");
  copyFileSync(UPDATE_BIN, program);
  chmodSync(program, 0o755);
  const dataHome = path.join(dir, "data");
  mkdirSync(path.join(dataHome, "com.pelmorant.tessel"), { recursive: true });
  writeFileSync(path.join(dataHome, "com.pelmorant.tessel", "settings.json"),
    JSON.stringify({ settings: { onboarding_completed: true, locale: "es" } }));
  return { folder, program, dataHome };
}

const banner = () => {
  const el = document.querySelector("[data-testid=update-banner]");
  return el && { status: el.dataset.status, text: el.textContent, blocked: el.querySelector("[data-testid=update-blocked]")?.textContent ?? null };
};

// Presses the title bar's close button from a timer: the driver's call returns before the window goes.
async function pressClose(app) {
  await app.execute(() => {
    setTimeout(() => document.querySelector('[data-testid=title-bar] button[aria-label="Cerrar"]').click(), 0);
  });
}

const releaseFetches = () => feed.requests.filter((url) => url === "/release").length;

describe("updates", () => {
  test("a newer release is downloaded in the background and put in place when the window closes", async (t) => {
    const { folder, program, dataHome } = installedCopy();
    await withApp(t, desktop, async (app) => {
      const shown = await app.waitFor(banner, { what: "the update banner" });
      assert.match(shown.text, /Nueva versión disponible\./);
      await app.waitFor(() => document.querySelector("[data-testid=update-banner]")?.dataset.status === "downloaded",
        { what: "the download to finish" });
      await pressClose(app);
      await app.waitForExit();
    }, { binary: program, dataHome, env: feed.env });
    assert.deepEqual(readFileSync(program), feed.release);
    assert.equal(statSync(program).mode & 0o777, 0o755);
    assert.deepEqual(readdirSync(folder), ["tessel"], "nothing left beside the program");
  });

  test("a program its user may not change downloads nothing, says who must install, and closes at once", async (t) => {
    const { folder, program, dataHome } = installedCopy();
    // The superuser passes every permission; an immutable folder still refuses it.
    const root = process.getuid() === 0;
    if (root) {
      if (spawnSync("chattr", ["+i", folder]).status !== 0) return t.skip("folders cannot be made immutable here");
    } else {
      chmodSync(folder, 0o555);
    }
    const fetchesBefore = releaseFetches();
    try {
      await withApp(t, desktop, async (app) => {
        const shown = await app.waitFor(() => {
          const b = document.querySelector("[data-testid=update-banner]");
          return b?.querySelector("[data-testid=update-blocked]") ? b.textContent : null;
        }, { what: "the update banner" });
        assert.match(shown, /Nueva versión disponible\./);
        assert.match(shown, /Esta actualización debe instalarla quien instaló el programa/);
        assert.equal(await app.execute(() => !!document.querySelector("[data-testid=update-banner] button")), false);
        await pressClose(app);
        await app.waitForExit();
      }, { binary: program, dataHome, env: feed.env });
    } finally {
      if (root) spawnSync("chattr", ["-i", folder]);
      else chmodSync(folder, 0o755);
    }
    assert.equal(releaseFetches(), fetchesBefore, "the release was not fetched");
    assert.notDeepEqual(readFileSync(program), feed.release);
  });
});

describe("page channel folder", () => {
  test("without a runtime folder, a temporary folder anyone may rename in is passed over for the cache folder", async (t) => {
    const dir = scratch("tessel-channel-");
    const temp = path.join(dir, "tmp");
    const cache = path.join(dir, "cache");
    mkdirSync(temp);
    mkdirSync(cache);
    chmodSync(temp, 0o777); // world-writable, no sticky bit
    const channelFolders = (parent) => readdirSync(parent).filter((name) => name.startsWith("tessel-page-channel-"));
    await withApp(t, desktop, async (app) => {
      // The page reached the program, so its extension was loaded from where it was written.
      assert.equal(await app.invoke("plugin:app|version").then((v) => typeof v), "string");
      assert.deepEqual(channelFolders(temp), []);
      const made = channelFolders(cache);
      assert.equal(made.length, 1);
      const st = statSync(path.join(cache, made[0]));
      assert.equal(st.mode & 0o7777, 0o700);
      assert.equal(st.uid, process.getuid());
    }, { env: { XDG_RUNTIME_DIR: undefined, TMPDIR: temp, XDG_CACHE_HOME: cache } });
  });
});
