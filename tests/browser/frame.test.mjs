// The interface frame in the real window: the first-run gate, the sidebar and its routes, the
// title bar's window buttons and the theme taken from the settings.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { ELEMENT, realClick, startDesktop, until, withApp } from "./harness.mjs";


let desktop;
const scratchDirs = [];
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
  for (const dir of scratchDirs) rmSync(dir, { recursive: true, force: true });
});

// A data folder whose settings.json already holds `settings`, as a machine that has run before.
function dataHomeWith(settings) {
  const home = mkdtempSync(path.join(tmpdir(), "tessel-frame-"));
  scratchDirs.push(home);
  const folder = path.join(home, "com.pelmorant.tessel");
  mkdirSync(folder, { recursive: true });
  writeFileSync(path.join(folder, "settings.json"), JSON.stringify({ settings }, null, 2));
  return home;
}

const returning = (extra = {}) => ({ dataHome: dataHomeWith({ onboarding_completed: true, locale: "es", ...extra }) });

async function click(app, css, using = "css selector") {
  const found = await until(async () => {
    try {
      return await app.command("POST", "/element", { using, value: css });
    } catch {
      return null;
    }
  }, { what: css });
  await realClick(app, found[ELEMENT]);
}

// Presses a title-bar button from a timer, so the driver's call returns before the window
// changes state: a driver click on a window that minimises or closes under it may never answer.
async function pressTitleBarButton(app, label) {
  await app.execute((name) => {
    const button = document.querySelector(`[data-testid=title-bar] button[aria-label="${name}"]`);
    if (!button) return false;
    setTimeout(() => button.click(), 0);
    return true;
  }, label);
}

// Real key presses through the driver, so the page sees the same events a keyboard sends.
async function pressWithControl(app, key) {
  await app.command("POST", "/actions", {
    actions: [
      {
        type: "key",
        id: "keyboard",
        actions: [
          { type: "keyDown", value: "\uE009" },
          { type: "keyDown", value: key },
          { type: "keyUp", value: key },
          { type: "keyUp", value: "\uE009" },
        ],
      },
    ],
  });
  await app.command("DELETE", "/actions");
}

const mainShellShown = () => !!document.querySelector("[data-testid=app-sidebar]") && !!document.querySelector("[data-testid=title-bar]");

// A fresh data folder: the first-run setup opens on the new default data file; completing it
// leads to the main shell within the same page life.
async function openMainShell(app) {
  await app.waitFor(() => !!document.querySelector("[data-testid=onboarding-complete]"), { what: "the first-run setup" });
  await click(app, "[data-testid=onboarding-complete]");
  await app.waitFor(mainShellShown, { what: "the main shell" });
}

describe("first-run gate", () => {
  test("a first start shows the first-run setup under the title bar; completing it shows the main shell", async (t) => {
    await withApp(t, desktop, async (app) => {
      const state = await app.waitFor(() => {
        if (!document.querySelector("[data-testid=title-bar]")) return null;
        const setup = document.querySelector("[data-testid=onboarding]");
        if (!setup) return null;
        return { sidebar: !!document.querySelector("[data-testid=app-sidebar]"), path: location.pathname };
      });
      assert.deepEqual(state, { sidebar: false, path: "/" });

      await click(app, "[data-testid=onboarding-complete]");
      await app.waitFor(mainShellShown, { what: "the main shell" });
      assert.equal(await app.execute(() => location.pathname), "/");
      assert.equal(await app.execute(() => !!document.querySelector("[data-testid=onboarding]")), false);
    });
  });

  test("a completed setup and an open data file go straight to the main shell", async (t) => {
    await withApp(t, desktop, async (app) => {
      await app.waitFor(mainShellShown, { what: "the main shell" });
      const texts = await app.execute(() => ({
        labels: [...document.querySelectorAll("[data-testid=app-sidebar] nav a")].map((a) => a.textContent.trim()),
        buttons: [...document.querySelectorAll("[data-testid=title-bar] button")].map((b) => b.getAttribute("aria-label")),
      }));
      assert.deepEqual(texts.labels, ["Inicio", "Clientes", "Proyectos", "Tareas", "Empleados", "Ajustes"]);
      assert.deepEqual(texts.buttons, ["Minimizar", "Maximizar", "Cerrar"]);
      const version = await app.waitFor(() => {
        const text = document.querySelector("[data-testid=app-version]")?.textContent;
        return text && text !== "v..." ? text : null;
      });
      assert.equal(version, `v${await app.invoke("plugin:app|version")}`);
    }, returning());
  });
});

describe("sidebar and routes", () => {
  const activeEntry = () =>
    [...document.querySelectorAll("[data-testid=app-sidebar] nav a[aria-current=page]")].map((a) => a.textContent.trim());

  test("entries change the route without reloading the page and mark the active entry", async (t) => {
    await withApp(t, desktop, async (app) => {
      await openMainShell(app);
      assert.deepEqual(await app.execute(activeEntry), ["Inicio"]);
      await app.execute(() => {
        window.__samePage = true;
      });

      // The address changes first and the page renders just after: wait for the marked entry.
      await click(app, '[data-testid=app-sidebar] a[href="/clientes"]');
      await app.waitFor(() => document.querySelector("nav a[aria-current=page]")?.getAttribute("href") === "/clientes");
      assert.deepEqual(await app.execute(activeEntry), ["Clientes"]);
      assert.equal(await app.execute(() => location.pathname), "/clientes");

      await click(app, '[data-testid=app-sidebar] a[href="/ajustes"]');
      await app.waitFor(() => document.querySelector("nav a[aria-current=page]")?.getAttribute("href") === "/ajustes");
      assert.deepEqual(await app.execute(activeEntry), ["Ajustes"]);
      assert.equal(await app.execute(() => location.pathname), "/ajustes");
      assert.equal(await app.execute(() => window.__samePage === true), true, "the page was reloaded");
    });
  });

  test("a record below a section marks that section; an unknown path shows the 404 page in the frame", async (t) => {
    await withApp(t, desktop, async (app) => {
      await openMainShell(app);
      await app.execute(() => {
        history.pushState(null, "", "/proyectos/0b7c0ee4-0000-4000-8000-000000000000");
        dispatchEvent(new PopStateEvent("popstate"));
      });
      // The address changes first and the page renders just after: wait for the marked entry.
      await app.waitFor(() => document.querySelector("nav a[aria-current=page]")?.getAttribute("href") === "/proyectos");
      assert.ok((await app.execute(() => location.pathname)).startsWith("/proyectos/"));
      assert.deepEqual(await app.execute(activeEntry), ["Proyectos"]);

      await app.execute(() => {
        history.pushState(null, "", "/no-existe");
        dispatchEvent(new PopStateEvent("popstate"));
      });
      const notFound = await app.waitFor(() => document.querySelector("[data-testid=not-found-page]")?.innerText ?? null);
      assert.match(notFound, /404/);
      assert.match(notFound, /Página no encontrada/);
      assert.deepEqual(await app.execute(activeEntry), []);
      assert.equal(await app.execute(mainShellShown), true);
    });
  });

  test("/miembros opens the employees page and leaves no history entry behind", async (t) => {
    await withApp(t, desktop, async (app) => {
      await openMainShell(app);
      await app.execute(() => {
        history.pushState(null, "", "/miembros");
        dispatchEvent(new PopStateEvent("popstate"));
      });
      await app.waitFor(() => location.pathname === "/empleados");
      await app.waitFor(() => document.querySelector("nav a[aria-current=page]")?.getAttribute("href") === "/empleados");
      assert.deepEqual(await app.execute(activeEntry), ["Empleados"]);
      await app.execute(() => history.back());
      await app.waitFor(() => location.pathname === "/");
    });
  });

  test("Ctrl+B collapses and expands the sidebar, also from inside a text field", async (t) => {
    await withApp(t, desktop, async (app) => {
      await openMainShell(app);
      const sidebarState = () => {
        const root = document.querySelector("[data-sidebar-root]");
        const panel = document.querySelector("[data-testid=app-sidebar]");
        return {
          state: root?.getAttribute("data-state"),
          labels: [...panel.querySelectorAll("nav a span")].length,
          version: !!panel.querySelector("[data-testid=app-version]"),
          caption: panel.innerText.includes("ESPACIO DE TRABAJO") || panel.innerText.includes("Espacio de trabajo"),
        };
      };
      assert.deepEqual(await app.execute(sidebarState), { state: "expanded", labels: 6, version: true, caption: true });

      await pressWithControl(app, "b");
      await app.waitFor(() => document.querySelector("[data-sidebar-root]")?.getAttribute("data-state") === "collapsed");
      assert.deepEqual(await app.execute(sidebarState), { state: "collapsed", labels: 0, version: false, caption: false });
      // The collapsed strip keeps every entry reachable by its name.
      assert.deepEqual(
        await app.execute(() => [...document.querySelectorAll("[data-testid=app-sidebar] nav a")].map((a) => a.getAttribute("aria-label"))),
        ["Inicio", "Clientes", "Proyectos", "Tareas", "Empleados", "Ajustes"],
      );

      await app.execute(() => {
        const field = document.createElement("input");
        field.id = "probe-field";
        document.querySelector("main").prepend(field);
        field.focus();
      });
      await pressWithControl(app, "b");
      await app.waitFor(() => document.querySelector("[data-sidebar-root]")?.getAttribute("data-state") === "expanded");
      assert.equal(await app.execute(() => document.activeElement?.id), "probe-field");

      // The header's toggle button does the same.
      await click(app, 'button[aria-label="Toggle Sidebar"]');
      await app.waitFor(() => document.querySelector("[data-sidebar-root]")?.getAttribute("data-state") === "collapsed");
    });
  });
});

describe("title bar", () => {
  test("Maximizar restores and maximises, Minimizar minimises the real window", async (t) => {
    await withApp(t, desktop, async (app) => {
      await app.waitFor(() => !!document.querySelector("[data-testid=title-bar]"));
      await until(() => app.invoke("plugin:window|is_maximized"), { what: "the window to start maximised" });

      await pressTitleBarButton(app, "Maximizar");
      await until(async () => (await app.invoke("plugin:window|is_maximized")) === false, { what: "restored" });
      await pressTitleBarButton(app, "Maximizar");
      await until(() => app.invoke("plugin:window|is_maximized"), { what: "maximised again" });

      await pressTitleBarButton(app, "Minimizar");
      await until(() => app.invoke("plugin:window|is_minimized"), { what: "minimised" });
    });
  });

  test("Cerrar closes the window and ends the program", async (t) => {
    await withApp(t, desktop, async (app) => {
      await openMainShell(app);
      await pressTitleBarButton(app, "Cerrar");
      await app.waitForExit();
    });
  });

  test("the drag cell is the shell's drag region and the buttons are not", async (t) => {
    await withApp(t, desktop, async (app) => {
      await app.waitFor(() => !!document.querySelector("[data-testid=title-bar]"));
      const regions = await app.execute(() =>
        [...document.querySelectorAll("[data-tessel-drag-region]")].map((el) => ({
          testid: el.getAttribute("data-testid"),
          buttons: el.querySelectorAll("button").length,
          height: el.getBoundingClientRect().height,
        })),
      );
      assert.deepEqual(regions, [{ testid: "title-bar-drag", buttons: 0, height: 38 }]);
    });
  });
});

describe("theme", () => {
  const look = () => ({
    dark: document.documentElement.classList.contains("dark"),
    theme: document.documentElement.dataset.theme,
    scheme: document.documentElement.style.colorScheme,
    lang: document.documentElement.lang,
    background: getComputedStyle(document.body).backgroundColor,
    mark: [...document.querySelectorAll("[data-testid=title-bar] img")]
      .filter((img) => getComputedStyle(img).display !== "none")
      .map((img) => img.getAttribute("src").includes("light") ? "white" : "black"),
  });

  test("a first start is dark; choosing the light mode in the settings switches the whole page at once", async (t) => {
    await withApp(t, desktop, async (app) => {
      await openMainShell(app);
      assert.deepEqual(await app.execute(look), {
        dark: true,
        theme: "dark",
        scheme: "dark",
        lang: "es",
        background: "rgb(18, 18, 18)",
        mark: ["white"],
      });
      await app.execute(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      await app.screenshot("frame-main-shell-dark");

      await click(app, '[data-testid=app-sidebar] a[href="/ajustes"]');
      await click(app, "//main//button[contains(., 'Claro')]", "xpath");
      await app.waitFor(() => !document.documentElement.classList.contains("dark"));
      const light = await app.execute(look);
      assert.deepEqual({ ...light, background: undefined }, {
        dark: false,
        theme: "light",
        scheme: "light",
        lang: "es",
        background: undefined,
        mark: ["black"],
      });
      assert.notEqual(light.background, "rgb(18, 18, 18)");
      await click(app, '[data-testid=app-sidebar] a[href="/"]');
      await app.waitFor(() => document.querySelector("nav a[aria-current=page]")?.getAttribute("href") === "/");
      assert.equal(await app.execute(() => document.documentElement.classList.contains("dark")), false);
      await app.execute(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      await app.screenshot("frame-main-shell-light");
    });
  });

  test("the theme and the language stored by an earlier run apply before the first render", async (t) => {
    await withApp(t, desktop, async (app) => {
      await app.waitFor(mainShellShown, { what: "the main shell" });
      assert.deepEqual(await app.execute(look), {
        dark: false,
        theme: "light",
        scheme: "light",
        lang: "en",
        background: (await app.execute(look)).background,
        mark: ["black"],
      });
      assert.equal(await app.execute(() => document.querySelector("[data-testid=app-sidebar] nav a").textContent.trim()), "Home");
    }, returning({ themeMode: "light", locale: "en" }));
  });
});
