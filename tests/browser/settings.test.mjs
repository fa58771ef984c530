// The settings pages and the first run in the real window, against the real core: data files,
// settings.json, backups and lock files on disk in a temporary data folder.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { appendFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { BIN, ELEMENT, clickPastToasts, dialogRequests, startDesktop, until, withApp } from "./harness.mjs";

const APP_FOLDER = "com.pelmorant.tessel";
// The W3C WebDriver key under which an element reference is answered.
// A 1 x 1 PNG image.
const PNG = Buffer.from(
  "89504e470d0a1a0a0000000d4948445200000001000000010806000000" +
    "1f15c4890000000d49444154789c6360f8cfc0f01f0005000201a0e5c1e90000000049454e44ae426082",
  "hex",
);

let desktop;
const scratchDirs = [];
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
  for (const dir of scratchDirs) rmSync(dir, { recursive: true, force: true });
});

function scratch() {
  const dir = mkdtempSync(path.join(tmpdir(), "tessel-settings-"));
  scratchDirs.push(dir);
  return dir;
}

// A data folder (XDG_DATA_HOME) whose settings.json already holds `settings`, if given.
function dataHome(settings) {
  const home = path.join(scratch(), "data");
  mkdirSync(path.join(home, APP_FOLDER), { recursive: true });
  if (settings) writeFileSync(path.join(home, APP_FOLDER, "settings.json"), JSON.stringify({ settings }));
  return home;
}

const storedSettings = (home) => JSON.parse(readFileSync(path.join(home, APP_FOLDER, "settings.json"), "utf8")).settings;

// An answer file for the program's dialogs; the core reads it again at every dialog, so a test
// may append answers once it knows them.
function dialogAnswers(...lines) {
  const file = path.join(scratch(), "answers.txt");
  writeFileSync(file, lines.map((line) => `${line}\n`).join(""));
  return { file, add: (line) => appendFileSync(file, `${line}\n`) };
}

function schemaWithClients(...names) {
  const now = new Date().toISOString();
  const clients = names.map((name, i) => ({
    id: `00000000-0000-4000-8000-00000000000${i + 1}`,
    name,
    contactPerson: "",
    phone: "",
    email: "",
    address: "",
    cifNif: "",
    notes: "",
    createdAt: now,
    updatedAt: now,
  }));
  return { schemaVersion: 1, data: { clients, projects: [], tasks: [], members: [], budgets: [], budgetLines: [] } };
}

const clientNames = (snapshot) => snapshot.schema.data.clients.map((client) => client.name);

// ---- page helpers ----------------------------------------------------------------------------

// Waits until `fn`, run in the page with `args`, answers something truthy.
const waitIn = (app, what, fn, ...args) => until(() => app.execute(fn, ...args), { what });

const literal = (text) => (text.includes('"') ? `concat("${text.split('"').join(`", '"', "`)}")` : `"${text}"`);
const buttonXPath = (text) => `//button[contains(normalize-space(.), ${literal(text)})]`;

async function find(app, xpath) {
  const found = await until(async () => {
    const value = await app.command("POST", "/element", { using: "xpath", value: xpath });
    return value?.[ELEMENT];
  }, { what: xpath });
  return found;
}

// Clicks the first button that contains `text`, once it is enabled.
async function clickButton(app, text) {
  await waitIn(
    app,
    `the button "${text}"`,
    (text) => [...document.querySelectorAll("button")].some((b) => b.textContent.replace(/\s+/g, " ").includes(text) && !b.disabled),
    text,
  );
  const id = await find(app, `${buttonXPath(text)}[not(@disabled)]`);
  await clickPastToasts(app, id);
}


async function clickLink(app, text) {
  const id = await find(app, `//a[normalize-space(.)=${literal(text)}]`);
  await clickPastToasts(app, id);
}

async function typeInto(app, fieldId, text) {
  await waitIn(app, `the field ${fieldId}`, (fieldId) => document.getElementById(fieldId)?.disabled === false, fieldId);
  const id = await find(app, `//*[@id=${literal(fieldId)}]`);
  await app.command("POST", `/element/${id}/clear`, {});
  await app.command("POST", `/element/${id}/value`, { text });
}

const fieldValue = (app, fieldId) => app.execute((fieldId) => document.getElementById(fieldId)?.value ?? null, fieldId);

// Waits for a toast whose text contains `title` and answers its whole text.
const toastText = (app, title) =>
  waitIn(
    app,
    `the toast "${title}"`,
    (title) => [...document.querySelectorAll("[data-variant]")].map((t) => t.textContent).find((text) => text.includes(title)),
    title,
  );

const sidebarLabels = (app) =>
  app.execute(() =>
    [...document.querySelectorAll('[data-testid="app-sidebar"] nav a')].map((a) => (a.textContent || a.getAttribute("aria-label") || "").trim()),
  );

const waitForMainShell = (app) =>
  app.waitFor(() => !!document.querySelector('[data-testid="app-sidebar"]') && !document.querySelector('[data-testid="onboarding"]'), {
    what: "the main shell",
  });

const onboardingStep = (app) =>
  app.waitFor(() => document.querySelector('[data-testid="onboarding-step"]')?.textContent, { what: "the first-run setup" });

// Opens a settings section the way a link from elsewhere in the program does.
async function openSettings(app, section) {
  await app.navigate(`app://localhost/ajustes?section=${section}`);
  await app.waitFor(() => document.readyState === "complete" && !!window.__TESSEL__);
  await waitForMainShell(app);
}

// ---- tests -----------------------------------------------------------------------------------

describe("first run", () => {
  test("an empty data folder gets the default data file and the company step leads to the main shell", async (t) => {
    const home = dataHome();
    await withApp(t, desktop, async (app) => {
      assert.equal(await onboardingStep(app), "Paso 2 de 2");
      assert.ok(existsSync(path.join(home, APP_FOLDER, "mi-taller.tessel")));
      await typeInto(app, "ob-company-name", "  Maquetas Norte ");
      await clickButton(app, "Completar configuración");
      await waitForMainShell(app);
      assert.match(await toastText(app, "Empresa guardada"), /Los datos de tu empresa se han guardado/);
    }, { dataHome: home });
    const settings = storedSettings(home);
    assert.equal(settings.onboarding_completed, true);
    assert.equal(settings.company_name, "Maquetas Norte");
  });

  test("an unreadable data file leads to the data-file step, where an existing file is opened", async (t) => {
    // A data file with a client, left by an earlier run in another data folder.
    const earlierHome = dataHome();
    await withApp(t, desktop, async (app) => {
      await onboardingStep(app);
      await app.invoke("workspace_save_schema", { schema: schemaWithClients("Cliente Antiguo") });
    }, { dataHome: earlierHome });
    const existing = path.join(earlierHome, APP_FOLDER, "mi-taller.tessel");

    const home = dataHome();
    writeFileSync(path.join(home, APP_FOLDER, "mi-taller.tessel"), "esto no es un archivo de datos");
    const answers = dialogAnswers(existing);
    await withApp(t, desktop, async (app) => {
      assert.equal(await onboardingStep(app), "Paso 1 de 2");
      await clickButton(app, "Abrir archivo existente");
      await app.waitFor(() => document.querySelector('[data-testid="onboarding-step"]')?.textContent === "Paso 2 de 2");
      await clickButton(app, "Saltar por ahora");
      await waitForMainShell(app);
      const snapshot = await app.invoke("workspace_get_snapshot");
      assert.equal(snapshot.currentDbPath, existing);
      assert.deepEqual(clientNames(snapshot), ["Cliente Antiguo"]);
    }, { dataHome: home, env: { TESSEL_DIALOG_ANSWERS: answers.file } });
    assert.equal(storedSettings(home).onboarding_completed, true);
    assert.equal(readFileSync(path.join(home, APP_FOLDER, "mi-taller.tessel"), "utf8"), "esto no es un archivo de datos");
  });
});

describe("first run after a failed open", () => {
  test("setup finished through its data-file step counts as completed: a later bad file keeps the main shell", async (t) => {
    const home = dataHome({ onboarding_completed: true });
    writeFileSync(path.join(home, APP_FOLDER, "mi-taller.tessel"), "esto no es un archivo de datos");
    const elsewhere = path.join(scratch(), "otro-taller.tessel");
    const broken = path.join(scratch(), "roto.tessel");
    writeFileSync(broken, "tampoco es un archivo de datos");
    const answers = dialogAnswers(elsewhere, broken);
    await withApp(t, desktop, async (app) => {
      assert.equal(await onboardingStep(app), "Paso 1 de 2");
      await clickButton(app, "Crear en otra ubicación");
      await waitForMainShell(app);
      assert.equal((await app.invoke("workspace_get_snapshot")).currentDbPath, elsewhere);

      // Within the same page, as a user goes there: a reload would start the page's life anew.
      await clickLink(app, "Ajustes");
      await clickButton(app, "Espacio de trabajo");
      await clickButton(app, "Seleccionar archivo...");
      await waitIn(app, "the failure toast", () => !!document.querySelector('[data-variant="destructive"]'));
      assert.ok(
        await app.execute(() => !!document.querySelector('[data-testid="app-sidebar"]') && !document.querySelector('[data-testid="onboarding"]')),
        "the main shell stays after a bad file choice",
      );
    }, { dataHome: home, env: { TESSEL_DIALOG_ANSWERS: answers.file } });
  });
});

describe("toasts", () => {
  test("a page scrolled to its end leaves its last button clear of the toast", async (t) => {
    const home = dataHome({ onboarding_completed: true });
    await withApp(t, desktop, async (app) => {
      await openSettings(app, "company");
      // The restored window (1200 by 800) is where the company form reaches the toast's corner.
      await app.invoke("plugin:window|toggle_maximize");
      await waitIn(app, "the restored window", () => window.innerHeight < 900);
      await clickButton(app, "Guardar empresa");
      await toastText(app, "Empresa guardada");
      const overlap = await app.execute(() => {
        const main = document.querySelector("main");
        main.scrollTop = main.scrollHeight;
        const button = [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Guardar empresa"));
        const toast = document.querySelector("[data-variant]");
        const a = button.getBoundingClientRect();
        const b = toast.getBoundingClientRect();
        return { button: [a.left, a.top, a.right, a.bottom], toast: [b.left, b.top, b.right, b.bottom],
          overlaps: a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom };
      });
      assert.equal(overlap.overlaps, false, JSON.stringify(overlap));
    }, { dataHome: home });
  });
});

describe("settings pages", () => {
  test("company details and logo are saved and still there after a restart", async (t) => {
    const home = dataHome({ onboarding_completed: true });
    const logo = path.join(scratch(), "marca.png");
    writeFileSync(logo, PNG);
    const answers = dialogAnswers(logo);
    const expectedLogo = `data:image/png;base64,${PNG.toString("base64")}`;
    const logoShown = (app) => app.execute(() => document.querySelector('[data-testid="company-preview"] img')?.getAttribute("src") ?? null);

    await withApp(t, desktop, async (app) => {
      await openSettings(app, "company");
      await typeInto(app, "company_name", "Maquetas Sur ");
      await typeInto(app, "company_cif", "B12345678");
      await typeInto(app, "company_phone", "+34 600 111 222");
      await typeInto(app, "company_address", "Calle Mayor 1, Sevilla");
      await clickButton(app, "Seleccionar logo...");
      await toastText(app, "Logo cargado");
      assert.equal(await logoShown(app), expectedLogo);
      // The "Logo cargado" notice lies over the save button in this window size; the button is
      // pressed through the page so the notice does not take the click.
      await app.execute(() =>
        [...document.querySelectorAll("button")].find((b) => b.textContent.includes("Guardar empresa")).click(),
      );
      assert.match(await toastText(app, "Empresa guardada"), /Los PDFs usarán "Maquetas Sur"\./);
    }, { dataHome: home, env: { TESSEL_DIALOG_ANSWERS: answers.file } });

    await withApp(t, desktop, async (app) => {
      await openSettings(app, "company");
      await app.waitFor(() => document.getElementById("company_name")?.value === "Maquetas Sur");
      assert.equal(await fieldValue(app, "company_cif"), "B12345678");
      assert.equal(await fieldValue(app, "company_phone"), "+34 600 111 222");
      assert.equal(await fieldValue(app, "company_address"), "Calle Mayor 1, Sevilla");
      assert.equal(await logoShown(app), expectedLogo);

      // A long name wraps beside the logo; the logo's frame keeps its width.
      await typeInto(app, "company_name", "Taller de Maquetas y Modelos a Escala del Sur de Andalucía ".repeat(6));
      const frameWidth = await app.execute(
        () => document.querySelector('[data-testid="company-preview"] img').parentElement.getBoundingClientRect().width,
      );
      assert.equal(frameWidth, 128);
    }, { dataHome: home });
    assert.equal(storedSettings(home).company_logo, expectedLogo);
  });

  test("switching the language changes the sidebar texts", async (t) => {
    const home = dataHome({ onboarding_completed: true });
    await withApp(t, desktop, async (app) => {
      await openSettings(app, "language");
      const spanish = await sidebarLabels(app);
      assert.ok(spanish.includes("Ajustes") && spanish.includes("Clientes"), spanish.join());
      await clickButton(app, "English");
      await app.waitFor(() => {
        const labels = [...document.querySelectorAll('[data-testid="app-sidebar"] nav a')].map((a) => (a.textContent || a.getAttribute("aria-label") || "").trim());
        return labels.includes("Settings") && labels.includes("Clients");
      }, { what: "English sidebar texts" });
      assert.equal(await app.execute(() => document.documentElement.lang), "en");
    }, { dataHome: home });
    assert.equal(storedSettings(home).locale, "en");
  });

  test("a manual backup lands in the chosen folder and restoring it brings the earlier data back", async (t) => {
    const home = dataHome({ onboarding_completed: true });
    const folder = path.join(scratch(), "copias");
    const answers = dialogAnswers(folder);
    const requests = path.join(scratch(), "dialog-requests.jsonl");
    await withApp(t, desktop, async (app) => {
      await openSettings(app, "backups");
      await clickButton(app, "Seleccionar carpeta...");
      assert.match(await toastText(app, "Carpeta guardada"), new RegExp(folder));
      assert.equal(await fieldValue(app, "backup-folder"), folder);

      await app.invoke("workspace_save_schema", { schema: schemaWithClients("Antes de la copia") });
      await clickButton(app, "Hacer copia ahora");
      const created = await toastText(app, "Copia creada");
      const backups = readdirSync(folder);
      assert.equal(backups.length, 1, backups.join());
      assert.match(backups[0], /^tessel_\d{8}_\d{6}\.tesselbackup$/);
      assert.ok(created.includes(path.join(folder, backups[0])), created);

      await app.invoke("workspace_save_schema", { schema: schemaWithClients("Después de la copia") });
      await app.invoke("backup_create");
      const newest = readdirSync(folder).find((name) => name !== backups[0]);
      // The chooser opens on the newest backup, so that Enter alone never restores an old one;
      // the user still picks the earlier one here.
      answers.add(path.join(folder, backups[0]));
      await clickButton(app, "Restaurar copia");
      assert.ok((await toastText(app, "Copia restaurada")).includes(backups[0]));
      const chooser = dialogRequests(requests).at(-1);
      assert.deepEqual(
        { kind: chooser.kind, startFolder: chooser.startFolder, selectedFile: chooser.selectedFile },
        { kind: "open", startFolder: folder, selectedFile: path.join(folder, newest) },
      );
      assert.deepEqual(clientNames(await app.invoke("workspace_get_snapshot")), ["Antes de la copia"]);
    }, { dataHome: home, env: { TESSEL_DIALOG_ANSWERS: answers.file, TESSEL_DIALOG_REQUESTS: requests } });
    assert.equal(storedSettings(home).backup_folder, folder);
  });

  test("a data file held by an instance on another computer shows its holder in the data-file section", async (t) => {
    // The first instance runs under another host name, as on another computer sharing the file.
    const otherHome = dataHome({ onboarding_completed: true });
    const other = spawn(
      "unshare",
      ["--user", "--map-root-user", "--uts", "sh", "-c", 'hostname otro-equipo && exec "$0"', BIN],
      {
        env: { ...desktop.env, XDG_DATA_HOME: otherHome, XDG_CONFIG_HOME: path.join(otherHome, "..", "config"), XDG_CACHE_HOME: path.join(otherHome, "..", "cache") },
        detached: true,
        stdio: "ignore",
      },
    );
    const sharedFile = path.join(otherHome, APP_FOLDER, "mi-taller.tessel");
    try {
      await until(() => existsSync(`${sharedFile}.lock`) && readFileSync(`${sharedFile}.lock`, "utf8").includes("otro-equipo"), {
        what: "the other instance's lock",
      });
      const answers = dialogAnswers(sharedFile);
      await withApp(t, desktop, async (app) => {
        await onboardingStep(app);
        await clickButton(app, "Saltar por ahora");
        await waitForMainShell(app);
        // Inside the page, so that the first run stays finished for this page's life.
        await clickLink(app, "Ajustes");
        await clickButton(app, "Espacio de trabajo");
        await app.waitFor(() => document.querySelector('[data-testid="workspace-status"]')?.textContent === "OK");
        await clickButton(app, "Seleccionar archivo...");
        const toast = await toastText(app, "otro-equipo");
        assert.match(toast, /El archivo está en uso por otro-equipo/);
        await app.waitFor(() => document.querySelector('[data-testid="workspace-status"]')?.textContent === "BLOQUEADO");
        const description = await app.execute(() => document.querySelector('[data-testid="workspace-description"]').textContent);
        assert.match(description, /^El archivo está en uso por otro-equipo desde \d\d:\d\d\. Cierra la app en ese equipo o espera\.$/);
      }, { env: { TESSEL_DIALOG_ANSWERS: answers.file } });
      assert.match(readFileSync(`${sharedFile}.lock`, "utf8"), /otro-equipo/);
    } finally {
      try {
        process.kill(-other.pid, "SIGKILL");
      } catch {}
    }
  });
});
