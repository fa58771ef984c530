// The undecorated window in the real window manager: its edges resize it while it is restored,
// and the page shows no browser menu on a right click outside text fields.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";

import { SCREEN, startDesktop, until, withApp } from "./harness.mjs";

let desktop;
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
});

async function windowGeometry() {
  const found = await desktop.xdotool("search", "--onlyvisible", "--name", "^Tessel$").catch(() => "");
  for (const id of found.split("\n").filter(Boolean)) {
    const out = await desktop.xdotool("getwindowgeometry", "--shell", id);
    const g = Object.fromEntries(out.split("\n").map((l) => l.split("=")));
    if (Number(g.WIDTH) > 100) return { id, x: Number(g.X), y: Number(g.Y), width: Number(g.WIDTH), height: Number(g.HEIGHT) };
  }
  return null;
}

// Presses at (x, y), moves there in steps to (x + dx, y + dy) and lets go, as a hand would.
async function drag(x, y, dx, dy) {
  await desktop.xdotool("mousemove", String(x), String(y));
  await desktop.xdotool("mousedown", "1");
  for (let step = 1; step <= 10; ++step) {
    await desktop.xdotool("mousemove", String(Math.round(x + (dx * step) / 10)), String(Math.round(y + (dy * step) / 10)));
  }
  await desktop.xdotool("mouseup", "1");
}

async function restoredWindow(app) {
  await until(async () => (await windowGeometry())?.width === SCREEN.width, { what: "a maximized window" });
  await app.invoke("plugin:window|toggle_maximize");
  return until(async () => {
    const g = await windowGeometry();
    return g && g.width === 1200 && g;
  }, { what: "the restored window" });
}

// Windows the program shows on the display that are not its main window (menus are such windows).
async function popupCount() {
  const found = await desktop.xdotool("search", "--onlyvisible", "--pid", String(await desktop.xdotool("getwindowpid", (await windowGeometry()).id).then((s) => s.trim())), "").catch(() => "");
  return found.split("\n").filter(Boolean).length;
}

describe("window edges", () => {
  test("the bottom-right corner resizes the restored window, down to 800 by 560 and no further", async (t) => {
    await withApp(t, desktop, async (app) => {
      const start = await restoredWindow(app);
      const corner = { x: start.x + start.width - 2, y: start.y + start.height - 2 };
      await drag(corner.x, corner.y, 150, 100);
      const bigger = await until(async () => {
        const g = await windowGeometry();
        return g && g.width > start.width && g;
      }, { what: "the window to grow" });
      assert.ok(bigger.width >= start.width + 100 && bigger.height >= start.height + 60, JSON.stringify({ start, bigger }));

      await drag(bigger.x + bigger.width - 2, bigger.y + bigger.height - 2, -1000, -900);
      const smallest = await until(async () => {
        const g = await windowGeometry();
        return g && g.width < bigger.width && g;
      }, { what: "the window to shrink" });
      assert.deepEqual([smallest.width, smallest.height], [800, 560]);
    });
  });

  test("a press on the edge of a maximized window reaches the page and changes nothing", async (t) => {
    await withApp(t, desktop, async (app) => {
      const max = await until(async () => {
        const g = await windowGeometry();
        return g?.width === SCREEN.width && g;
      }, { what: "a maximized window" });
      await drag(max.x + max.width - 2, max.y + max.height - 2, -200, -200);
      const after = await windowGeometry();
      assert.equal(after.width, SCREEN.width);
      assert.equal(await app.invoke("plugin:window|is_maximized"), true);
    });
  });
});

describe("page context menu", () => {
  test("a right click on the page opens no browser menu; a text field keeps its editing menu", async (t) => {
    await withApp(t, desktop, async (app) => {
      const g = await until(async () => {
        const w = await windowGeometry();
        return w?.width === SCREEN.width && w;
      }, { what: "a maximized window" });
      const baseline = await popupCount();
      await desktop.xdotool("mousemove", String(g.x + Math.round(g.width / 2)), String(g.y + Math.round(g.height / 2)));
      await desktop.xdotool("click", "3");
      // Give a menu the time to map before looking; then close anything with Escape.
      await new Promise((r) => setTimeout(r, 700));
      const onPage = await popupCount();
      await desktop.xdotool("key", "Escape");
      assert.equal(onPage, baseline, "no menu on the page");

      await app.execute(() => {
        const field = document.createElement("input");
        field.id = "context-menu-field";
        field.style.cssText = "position:fixed;left:40%;top:40%;width:300px;height:40px;z-index:99999";
        document.body.appendChild(field);
      });
      const rect = await app.execute(() => {
        const r = document.getElementById("context-menu-field").getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      });
      await desktop.xdotool("mousemove", String(g.x + Math.round(rect.x)), String(g.y + Math.round(rect.y)));
      await desktop.xdotool("click", "3");
      await until(async () => (await popupCount()) > baseline, { what: "the editing menu of a text field", timeoutMs: 5000 });
      await desktop.xdotool("key", "Escape");
    });
  });
});
