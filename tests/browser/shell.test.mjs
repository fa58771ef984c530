// The desktop shell in the real window: page resources, the command bridge, permissions,
// window operations and the settings store.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";

import { spawnSync } from "node:child_process";
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";

import { BIN, SCREEN, startDesktop, until, withApp } from "./harness.mjs";

let desktop;
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
});

// The program's top-level window on the X display ("Tessel"), as the window manager sees it.
async function windowGeometry() {
  // xdotool fails when no window matches.
  const found = await desktop.xdotool("search", "--onlyvisible", "--name", "^Tessel$").catch(() => "");
  const ids = found.split("\n").filter(Boolean);
  for (const id of ids) {
    const out = await desktop.xdotool("getwindowgeometry", "--shell", id);
    const g = Object.fromEntries(out.split("\n").map((l) => l.split("=")));
    if (Number(g.WIDTH) > 100) return { id, x: Number(g.X), y: Number(g.Y), width: Number(g.WIDTH), height: Number(g.HEIGHT) };
  }
  return null;
}

describe("page resources", () => {
  test("the entry page, its script and its styles come from the program", async (t) => {
    await withApp(t, desktop, async (app) => {
      assert.equal(await app.url(), "app://localhost/");
      const page = await app.waitFor(() => {
        const root = document.getElementById("root");
        if (!root || root.childElementCount === 0) return null;
        return {
          title: document.title,
          scripts: [...document.scripts].map((s) => s.src),
          sheets: document.styleSheets.length,
        };
      });
      assert.equal(page.title, "Tessel");
      assert.ok(page.scripts.some((s) => s.startsWith("app://localhost/assets/")), page.scripts.join());
      assert.ok(page.sheets > 0);

      // A subresource fetched by path, with its content type, through the same scheme.
      const script = page.scripts.find((s) => s.startsWith("app://localhost/assets/"));
      const fetched = await app.execute(async (src) => {
        const r = await fetch(src);
        return { ok: r.ok, type: r.headers.get("content-type"), size: (await r.text()).length };
      }, script);
      assert.ok(fetched.ok);
      assert.match(fetched.type, /javascript/);
      assert.ok(fetched.size > 1000);
    });
  });

  test("an interface route and a trailing slash are answered with the entry page", async (t) => {
    await withApp(t, desktop, async (app) => {
      for (const route of ["app://localhost/proyectos", "app://localhost/proyectos/", "app://localhost/clientes/123"]) {
        await app.navigate(route);
        const ok = await app.waitFor(
          () => document.readyState === "complete" && document.title === "Tessel" && !!window.__TESSEL__ && location.href,
        );
        assert.equal(ok, route);
      }
    });
  });

  test("the window never leaves its own pages", async (t) => {
    await withApp(t, desktop, async (app) => {
      // A link to another origin, a file and a data document are all refused.
      for (const target of ["https://example.com/", "file:///etc/hostname", "data:text/html,<p>x</p>"]) {
        await app.execute((href) => {
          const a = document.createElement("a");
          a.href = href;
          document.body.appendChild(a);
          a.click();
        }, target);
      }
      await app.execute(() => window.open("https://example.com/"));
      assert.equal(await app.url(), "app://localhost/");
      assert.equal(await app.execute(() => location.href), "app://localhost/");
    });
  });
});

describe("command bridge", () => {
  test("unknown commands and refused shell commands are rejected with their texts", async (t) => {
    await withApp(t, desktop, async (app) => {
      const cases = [
        ["Workspace_release_lock", "Command Workspace_release_lock not found"],
        ["no_such_command", "Command no_such_command not found"],
        ["plugin:dialog|message", "Command plugin:dialog|message not allowed by ACL"],
        ["plugin:dialog|confirm", "Command plugin:dialog|confirm not allowed by ACL"],
        ["plugin:log|log", "Command plugin:log|log not allowed by ACL"],
        ["plugin:window|set_title", "Command plugin:window|set_title not allowed by ACL"],
        ["plugin:nothing|here", "Command plugin:nothing|here not allowed by ACL"],
      ];
      for (const [cmd, text] of cases) {
        await assert.rejects(app.invoke(cmd, {}), (e) => e.message === text, cmd);
      }
    });
  });

  test("the version query and window queries answer", async (t) => {
    await withApp(t, desktop, async (app) => {
      assert.equal(await app.invoke("plugin:app|version"), "1.6.2");
      assert.equal(await app.invoke("plugin:app|name"), "Tessel");
      assert.equal(await app.invoke("plugin:window|title"), "Tessel");
      assert.equal(await app.invoke("plugin:window|is_decorated"), false);
      assert.deepEqual(await app.invoke("plugin:window|get_all_windows"), ["main"]);
    });
  });

  test("the settings store keeps one settings.json in the application folder", async (t) => {
    await withApp(t, desktop, async (app) => {
      const rid = await app.invoke("plugin:store|load", { path: "settings.json" });
      // The core may already have recorded its automatic backup of this start in the settings.
      const withoutBackupTime = ({ last_auto_backup_at, ...rest }) => rest;
      const first = await app.invoke("plugin:store|get", { rid, key: "settings" });
      assert.ok(!first.exists || Object.keys(withoutBackupTime(first.value)).length === 0, JSON.stringify(first));
      await app.invoke("plugin:store|set", { rid, key: "settings", value: { locale: "en", themeMode: "light" } });
      // Not "company": the core drops that old key whenever it records its automatic backup,
      // which may happen at any moment of this start.
      await app.invoke("plugin:store|set", { rid, key: "scratch", value: { company_name: "x" } });
      assert.equal(await app.invoke("plugin:store|delete", { rid, key: "scratch" }), true);
      await app.invoke("plugin:store|save", { rid });
      const file = path.join(app.dataHome, "com.pelmorant.tessel", "settings.json");
      const written = JSON.parse(readFileSync(file, "utf8"));
      assert.deepEqual(Object.keys(written), ["settings"]);
      assert.deepEqual(withoutBackupTime(written.settings), { locale: "en", themeMode: "light" });
      const stored = await app.invoke("plugin:store|get", { rid, key: "settings" });
      assert.equal(stored.exists, true);
      assert.deepEqual(withoutBackupTime(stored.value), { locale: "en", themeMode: "light" });

      // The page cannot aim the store at any other file.
      for (const p of ["../settings.json", "/etc/passwd", "a/b.json", ".."]) {
        await assert.rejects(app.invoke("plugin:store|load", { path: p }), /not a file name/, p);
      }
      await assert.rejects(app.invoke("plugin:store|get", { rid, }), /missing required key key/);
    });
  });

  test("calls are taken only from the application's own page", async (t) => {
    await withApp(t, desktop, async (app) => {
      await app.invoke("workspace_bootstrap");
      const client = { id: "c-1", name: "Ana", contactPerson: "", phone: "", email: "", address: "", cifNif: "",
        notes: "", createdAt: "2024-01-01T00:00:00.000Z", updatedAt: "2024-01-01T00:00:00.000Z" };
      const empty = { clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] };
      const saved = await app.invoke("workspace_save_schema", { schema: { schemaVersion: 1, data: { ...empty, clients: [client] } } });
      assert.equal(saved.status, "ok", JSON.stringify(saved));

      const seen = await app.execute(async (emptied) => {
        const call = JSON.stringify({ cmd: "workspace_save_schema", args: { schema: { schemaVersion: 1, data: emptied } } });
        // A frame of another origin (a sandboxed one is "null") tries every way to a save that
        // would empty the file: the page's bridge, the channel's function, the page scheme.
        const fromFrame = await new Promise((resolve) => {
          const frame = document.createElement("iframe");
          frame.setAttribute("sandbox", "allow-scripts");
          frame.srcdoc = `<script>
            const call = ${JSON.stringify(call)};
            const tries = {
              parentBridge: () => parent.__TESSEL__.invoke("workspace_save_schema", JSON.parse(call).args),
              ownBridge: () => window.__TESSEL__.invoke("workspace_save_schema", JSON.parse(call).args),
              parentChannel: () => new Promise((ok) => parent.__tesselPageChannel(call, (...a) => ok(a))),
              ownChannel: () => new Promise((ok) => window.__tesselPageChannel(call, (...a) => ok(a))),
              scheme: () => fetch("app://localhost/.tessel/call", { method: "POST", body: call }).then((r) => r.text()),
            };
            (async () => {
              const out = {};
              for (const [name, attempt] of Object.entries(tries)) {
                try { out[name] = "answered " + JSON.stringify(await attempt()); } catch { out[name] = "failed"; }
              }
              parent.postMessage(out, "*");
            })();<\/script>`;
          window.addEventListener("message", (e) => resolve(e.data), { once: true });
          document.body.appendChild(frame);
        });
        // A frame of our own origin gets no channel of its own either, and the page's own
        // scripts find no channel by name: only the bridge holds it.
        const sameOrigin = await new Promise((resolve) => {
          const frame = document.createElement("iframe");
          frame.srcdoc = "<p>frame</p>";
          frame.onload = () => resolve({ channel: typeof frame.contentWindow.__tesselPageChannel,
            bridge: typeof frame.contentWindow.__TESSEL__ });
          document.body.appendChild(frame);
        });
        return { fromFrame, sameOrigin, pageChannel: typeof window.__tesselPageChannel };
      }, empty);
      assert.deepEqual(seen.fromFrame, { parentBridge: "failed", ownBridge: "failed", parentChannel: "failed",
        ownChannel: "failed", scheme: "failed" });
      assert.deepEqual(seen.sameOrigin, { channel: "undefined", bridge: "undefined" });
      assert.equal(seen.pageChannel, "undefined");
      // The file still holds the client: the refused save never ran.
      const after = await app.invoke("workspace_get_snapshot");
      assert.deepEqual(after.schema.data.clients.map((c) => c.name), ["Ana"]);
    });
  });

  test("a call of several megabytes and its answer travel whole", async (t) => {
    await withApp(t, desktop, async (app) => {
      await app.invoke("workspace_bootstrap");
      const result = await app.execute(async () => {
        // Text that JSON escapes or UTF-8 writes in several bytes, in every record.
        const filler = "ñandú \"comillas\" \\ barra\nlínea\t€ 𝄞 — ".repeat(40);
        const clients = [];
        for (let i = 0; i < 3000; ++i) {
          const at = `2024-01-01T00:00:${String(i % 60).padStart(2, "0")}.000Z`;
          clients.push({ id: `c-${String(i).padStart(5, "0")}`, name: `Cliente ${String(i).padStart(5, "0")}`,
            contactPerson: "Persona", phone: "600 000 000", email: "a@example.com", address: "Calle Mayor 1",
            cifNif: "B12345678", notes: `${i} ${filler}`, createdAt: at, updatedAt: at });
        }
        const data = { clients, projects: [], tasks: [], members: [], budgets: [], budgetLines: [] };
        const answer = await window.__TESSEL__.invoke("workspace_save_schema", { schema: { schemaVersion: 1, data } });
        const again = await window.__TESSEL__.invoke("workspace_get_snapshot");
        const same = (a, b) => a.length === b.length && a.every((x, i) => Object.keys(x).every((k) => x[k] === b[i][k]));
        return {
          callBytes: new TextEncoder().encode(JSON.stringify(data)).length,
          status: answer.status,
          savedSame: same(clients, answer.schema.data.clients),
          reloadedSame: same(clients, again.schema.data.clients),
        };
      });
      assert.ok(result.callBytes > 5_000_000, `${result.callBytes} bytes`);
      assert.deepEqual(result, { callBytes: result.callBytes, status: "ok", savedSame: true, reloadedSame: true });
    });
  });

  test("a call in parts, texts and UTF-8 bytes, travels whole; parts of any other kind are refused", async (t) => {
    await withApp(t, desktop, async (app) => {
      await app.invoke("workspace_bootstrap");
      const result = await app.execute(async () => {
        const at = "2024-01-01T00:00:00.000Z";
        const clients = [0, 1, 2].map((i) => ({ id: `c${i}`, name: `ñandú € 𝄞 "${i}"\n`, contactPerson: "", phone: "",
          email: "", address: "", cifNif: "", notes: "—".repeat(100000), createdAt: at, updatedAt: at }));
        const schema = { schemaVersion: 1, data: { clients, projects: [], tasks: [], members: [], budgets: [], budgetLines: [] } };
        const parts = ['{"schema":{"schemaVersion":1,"data":{"clients":', new TextEncoder().encode(JSON.stringify(clients)),
          ',"projects":[],"tasks":', new Uint8Array(0), '[],"members":[],"budgets":[],"budgetLines":[]}}}'];
        const answer = await window.__TESSEL__.invoke("workspace_save_schema", { schema }, parts);
        const file = await window.__TESSEL__.invoke("workspace_get_snapshot");
        const refused = [];
        for (const bad of [[42], [new Uint16Array(2)], [{}], 7]) {
          refused.push(await window.__TESSEL__.invoke("workspace_get_snapshot", {}, bad).then(() => "answered", (e) => e));
        }
        return { status: answer.status, names: file.schema.data.clients.map((c) => c.name),
          notesWhole: file.schema.data.clients.every((c) => c.notes === "—".repeat(100000)), refused };
      });
      assert.equal(result.status, "ok");
      assert.deepEqual(result.names, ['ñandú € 𝄞 "0"\n', 'ñandú € 𝄞 "1"\n', 'ñandú € 𝄞 "2"\n']);
      assert.equal(result.notesWhole, true);
      assert.deepEqual(result.refused, Array(4).fill("invoke: the arguments' text must be a text or a list of texts and byte arrays"));
    });
  });

  test("a save the file holds exactly is answered with the document sent, any other with the file's", async (t) => {
    await withApp(t, desktop, async (app) => {
      await app.invoke("workspace_bootstrap");
      const results = await app.execute(async () => {
        const at = "2024-01-01T00:00:00.000Z";
        const client = (id, name) => ({ id, name, contactPerson: "", phone: "", email: "", address: "", cifNif: "",
          notes: "ñ €", createdAt: at, updatedAt: at });
        const data = (clients) => ({ clients, projects: [], tasks: [], members: [], budgets: [], budgetLines: [] });
        // Key order aside, as JSON.
        const canonical = (v) => JSON.stringify(v, (k, x) =>
          x && typeof x === "object" && !Array.isArray(x) ? Object.fromEntries(Object.entries(x).sort()) : x);
        const { notes, ...withoutNotes } = client("c", "Carmen");
        const cases = [
          ["in the file's order", data([client("a", "Ana"), client("b", "Bea")])],
          ["in another order", data([client("b", "Bea"), client("a", "Ana")])],
          ["a record without a field", data([client("a", "Ana"), withoutNotes])],
        ];
        const out = [];
        for (const [name, sent] of cases) {
          const schema = { schemaVersion: 1, data: sent };
          const answer = await window.__TESSEL__.invoke("workspace_save_schema", { schema });
          const file = await window.__TESSEL__.invoke("workspace_get_snapshot");
          out.push({ name, status: answer.status, answeredAsSent: answer.schema === schema,
            answerIsFile: canonical(answer.schema) === canonical(file.schema),
            names: answer.schema.data.clients.map((c) => c.name), notes: answer.schema.data.clients.map((c) => c.notes) });
        }
        return out;
      });
      assert.deepEqual(results, [
        { name: "in the file's order", status: "ok", answeredAsSent: true, answerIsFile: true, names: ["Ana", "Bea"], notes: ["ñ €", "ñ €"] },
        { name: "in another order", status: "ok", answeredAsSent: false, answerIsFile: true, names: ["Ana", "Bea"], notes: ["ñ €", "ñ €"] },
        { name: "a record without a field", status: "ok", answeredAsSent: false, answerIsFile: true, names: ["Ana", "Carmen"], notes: ["ñ €", ""] },
      ]);
    });
  });
});

describe("window operations", () => {
  test("the window opens maximized without a frame; minimise and maximise work", async (t) => {
    await withApp(t, desktop, async (app) => {
      const opened = await until(async () => {
        const g = await windowGeometry();
        return g && g.width === SCREEN.width && g.height === SCREEN.height && g;
      }, { what: "a maximized window" });
      assert.ok(opened);
      assert.equal(await app.invoke("plugin:window|is_maximized"), true);

      await app.invoke("plugin:window|toggle_maximize");
      const restored = await until(async () => {
        const g = await windowGeometry();
        return g && g.width === 1200 && g.height === 800 && g;
      }, { what: "the restored size" });
      assert.equal(restored.width, 1200);
      assert.equal(await app.invoke("plugin:window|is_maximized"), false);

      // The minimum size holds against a smaller request.
      await desktop.xdotool("windowsize", restored.id, "400", "300");
      await until(async () => {
        const g = await windowGeometry();
        return g && g.width === 800 && g.height === 560;
      }, { what: "the minimum size" });

      await app.invoke("plugin:window|toggle_maximize");
      await until(async () => (await windowGeometry())?.width === SCREEN.width, { what: "maximized again" });

      await app.invoke("plugin:window|minimize");
      await until(async () => (await windowGeometry()) === null, { what: "the window to be minimised" });
      assert.equal(await app.invoke("plugin:window|is_minimized"), true);
    });
  });

  test("a drag region moves the window and a double press on it toggles maximised", async (t) => {
    await withApp(t, desktop, async (app) => {
      await until(async () => (await windowGeometry())?.width === SCREEN.width, { what: "a maximized window" });
      await app.invoke("plugin:window|toggle_maximize");
      const before = await until(async () => {
        const g = await windowGeometry();
        return g && g.width === 1200 && g;
      }, { what: "the restored window" });
      await app.execute(() => {
        const bar = document.createElement("div");
        bar.setAttribute("data-tessel-drag-region", "");
        bar.style.cssText = "position:fixed;left:0;top:0;width:400px;height:40px;z-index:99999;background:#888";
        document.body.appendChild(bar);
      });
      const x = before.x + 200, y = before.y + 20;
      await desktop.xdotool("mousemove", String(x), String(y));
      await desktop.xdotool("mousedown", "1");
      for (let step = 1; step <= 10; ++step) {
        await desktop.xdotool("mousemove", String(x + step * 15), String(y + step * 10));
      }
      await desktop.xdotool("mouseup", "1");
      const moved = await until(async () => {
        const g = await windowGeometry();
        return g && (g.x !== before.x || g.y !== before.y) && g;
      }, { what: "the window to move" });
      assert.equal(moved.width, 1200);

      await desktop.xdotool("mousemove", String(moved.x + 200), String(moved.y + 20));
      await desktop.xdotool("click", "--repeat", "2", "--delay", "80", "1");
      await until(async () => (await windowGeometry())?.width === SCREEN.width, { what: "maximized by a double press" });
    });
  });

  test("close ends the program; a close-request listener may hold it", async (t) => {
    await withApp(t, desktop, async (app) => {
      // A page handler holds the first request and lets the second one through.
      await app.execute(async () => {
        window.__closeRequests = 0;
        await window.__TESSEL__.onCloseRequested((event) => {
          window.__closeRequests += 1;
          if (window.__closeRequests === 1) event.preventDefault();
        });
      });
      await app.invoke("plugin:window|close");
      await app.waitFor(() => window.__closeRequests === 1);
      assert.ok(await windowGeometry(), "the window stays while the handler holds the close");

      // The program may be gone before WebDriver hears back from the page.
      await app.execute(() => { window.__TESSEL__.invoke("plugin:window|close"); }).catch(() => {});
      await app.waitForExit();
      assert.equal(await windowGeometry(), null);
    });
  });
});

describe("start-up", () => {
  test("without a display the program stops with exit code 101 and one line on standard error", () => {
    const home = mkdtempSync(path.join(tmpdir(), "tessel-nodisplay-"));
    try {
      const env = { ...process.env, XDG_DATA_HOME: home };
      delete env.DISPLAY;
      delete env.WAYLAND_DISPLAY;
      const result = spawnSync(BIN, [], { env, encoding: "utf8", timeout: 60000 });
      assert.equal(result.status, 101, result.stderr);
      assert.equal(result.stderr.trim().split("\n").length, 1, result.stderr);
      assert.match(result.stderr, /failed to build/);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });

  // The page channel's extension travels inside the program: a lone copy of it (as an update
  // leaves it) writes its extension into a fresh private folder of its own, never one left by an
  // earlier run, and removes it when it ends.
  test("a lone copy of the program brings its page channel along and leaves no folder behind", async (t) => {
    const scratch = mkdtempSync(path.join(tmpdir(), "tessel-lone-"));
    try {
      const lone = path.join(scratch, "tessel");
      copyFileSync(BIN, lone);
      chmodSync(lone, 0o755);
      const runtime = path.join(scratch, "runtime");
      mkdirSync(runtime, { mode: 0o700 });
      chmodSync(runtime, 0o700);
      // What a crashed run of another build might have left: never loaded, never removed.
      const stale = path.join(runtime, "tessel-page-channel-stale0");
      mkdirSync(stale);
      writeFileSync(path.join(stale, "libtessel-page-channel.so"), "not a module");
      const runFolders = () => readdirSync(runtime).filter((n) => n.startsWith("tessel-page-channel-") && n !== path.basename(stale));

      await withApp(t, desktop, async (app) => {
        assert.equal(await app.invoke("plugin:app|name"), "Tessel");
        assert.equal(await app.invoke("plugin:window|title"), "Tessel");
        const folders = runFolders();
        assert.equal(folders.length, 1, folders.join(", "));
        const folder = path.join(runtime, folders[0]);
        assert.equal(statSync(folder).mode & 0o7777, 0o700);
        assert.deepEqual(readdirSync(folder), ["libtessel-page-channel.so"]);

        // The program may be gone before WebDriver hears back from the page.
        await app.execute(() => { window.__TESSEL__.invoke("plugin:window|close"); }).catch(() => {});
        await app.waitForExit();
        await until(() => !existsSync(folder), { what: "the run's folder to be removed" });
      }, { binary: lone, env: { XDG_RUNTIME_DIR: runtime } });
      assert.deepEqual(runFolders(), []);
      assert.equal(readFileSync(path.join(stale, "libtessel-page-channel.so"), "utf8"), "not a module");
    } finally {
      rmSync(scratch, { recursive: true, force: true });
    }
  });

  test("where its page channel cannot be written the program stops with exit code 101 and says so", () => {
    const home = mkdtempSync(path.join(tmpdir(), "tessel-nochannel-"));
    try {
      // Nobody may make a folder in /proc.
      const env = { ...desktop.env, XDG_DATA_HOME: home, TMPDIR: "/proc" };
      delete env.XDG_RUNTIME_DIR;
      const result = spawnSync(BIN, [], { env, encoding: "utf8", timeout: 60000 });
      assert.equal(result.status, 101, result.stderr);
      assert.equal(result.stderr.trim().split("\n").length, 1, result.stderr);
      assert.match(result.stderr, /failed to build: the page channel folder cannot be made/);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });
});
