// Page helpers shared by the projects and calendar browser tests: a data folder seeded with a
// workspace, clicks, typing, Radix selects, pointer drags and toasts in the real window.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { ELEMENT, clickPastToasts, pointerActions, until } from "./harness.mjs";

export { ELEMENT };
const APP_FOLDER = "com.pelmorant.tessel";
const scratchDirs = [];

export function removeScratch() {
  for (const dir of scratchDirs.splice(0)) rmSync(dir, { recursive: true, force: true });
}

// A data folder (XDG_DATA_HOME) of a machine that has run before, in the given language.
export function dataHome(locale = "es", extra = {}) {
  const home = mkdtempSync(path.join(tmpdir(), "tessel-projects-"));
  scratchDirs.push(home);
  mkdirSync(path.join(home, APP_FOLDER), { recursive: true });
  writeFileSync(
    path.join(home, APP_FOLDER, "settings.json"),
    JSON.stringify({ settings: { onboarding_completed: true, locale, holidayCountry: "ES", ...extra } }),
  );
  return home;
}

export const dataFile = (home) => path.join(home, APP_FOLDER, "mi-taller.tessel");
export const settingsOf = (home) => JSON.parse(readFileSync(path.join(home, APP_FOLDER, "settings.json"), "utf8")).settings;

const stamp = "2026-01-01T10:00:00.000Z";
let counter = 0;
export const uuid = () => `00000000-0000-4000-8000-${String(++counter).padStart(12, "0")}`;

export function client(fields = {}) {
  return { id: uuid(), name: "Cliente", contactPerson: "", phone: "", email: "", address: "", cifNif: "", notes: "", createdAt: stamp, updatedAt: stamp, ...fields };
}

export function project(fields = {}) {
  return {
    id: uuid(), clientId: "", displayOrder: 0, name: "Proyecto", scaleModel: "", dimensions: "", materials: "", colorHex: "#3B82F6",
    startDateISO: "", deliveryDateISO: "", notes: "", priority: null, status: "pending", assignedTo: null, createdAt: stamp, updatedAt: stamp,
    ...fields,
  };
}

export function task(fields = {}) {
  return {
    id: uuid(), projectId: "", order: 1, title: "Tarea", startDateISO: "", endDateISO: "", durationDays: 0, memberId: "",
    status: "pendiente", notes: "", createdAt: stamp, updatedAt: stamp, ...fields,
  };
}

export function budget(fields = {}) {
  return { projectId: "", budgetStatus: "draft", taxRate: 21, discount: 0, validUntil: null, notes: "", createdAt: stamp, updatedAt: stamp, ...fields };
}

export function budgetLine(fields = {}) {
  return {
    id: uuid(), projectId: "", order: 1, concept: "", quantity: 1, unitPrice: 0, subtotal: 0, notes: "", createdAt: stamp, updatedAt: stamp,
    ...fields,
  };
}

export function schema(data) {
  return { schemaVersion: 1, data: { clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [], ...data } };
}

// Stores `data` through the core and loads the page again at `route`, so it starts on it.
export async function seed(app, data, route = "/proyectos") {
  await waitForShell(app);
  const answer = await app.invoke("workspace_save_schema", { schema: schema(data) });
  if (answer.status !== "ok") throw new Error(`seed: ${answer.statusMessage}`);
  await open(app, route);
}

export async function open(app, route) {
  await app.navigate(`app://localhost${route}`);
  await app.waitFor(() => document.readyState === "complete" && !!window.__TESSEL__, { what: "the page" });
  await waitForShell(app);
}

export const waitForShell = (app) =>
  app.waitFor(() => !!document.querySelector('[data-testid="app-sidebar"]'), { what: "the main shell" });

export const waitIn = (app, what, fn, ...args) => until(() => app.execute(fn, ...args), { what });

export const literal = (text) => (text.includes('"') ? `concat("${text.split('"').join(`", '"', "`)}")` : `"${text}"`);

export async function find(app, xpath) {
  return until(async () => {
    const value = await app.command("POST", "/element", { using: "xpath", value: xpath });
    return value?.[ELEMENT];
  }, { what: xpath });
}

export const byTestId = (id) => `//*[@data-testid=${literal(id)}]`;

// Clicks an element; a toast lying over it is closed first, as a user would.
export async function click(app, xpath) {
  const id = await find(app, xpath);
  await app.execute((el) => el.scrollIntoView({ block: "center" }), { [ELEMENT]: id });
  await clickPastToasts(app, id);
}

export const clickButton = (app, text) => click(app, `//button[contains(normalize-space(.), ${literal(text)}) and not(@disabled)]`);

// Puts `text` into a field as typing would: the field takes the focus, its value changes with an
// input event (which the page's controlled fields listen to), and the focus stays there.
export async function typeInto(app, xpath, text) {
  const id = await find(app, xpath);
  await app.execute(
    (el, text) => {
      el.focus();
      const proto = el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
      Object.getOwnPropertyDescriptor(proto, "value").set.call(el, text);
      el.dispatchEvent(new Event("input", { bubbles: true }));
    },
    { [ELEMENT]: id },
    text,
  );
}

// Moves the focus away from the focused field, which saves it.
export const blur = (app) => app.execute(() => document.activeElement?.blur());

// Opens a select by its trigger and picks the option with the given text.
export async function choose(app, triggerXPath, optionText) {
  await click(app, triggerXPath);
  await click(app, `//*[@role="option" and normalize-space(.)=${literal(optionText)}]`);
  await waitIn(app, "the options to close", () => !document.querySelector('[role="listbox"]'));
}

// Waits for a toast whose text contains `title` and answers its whole text.
export const toastText = (app, title) =>
  waitIn(app, `the toast "${title}"`, (title) => [...document.querySelectorAll("[data-variant]")].map((t) => t.textContent).find((x) => x.includes(title)), title);

// Presses the pointer on the element, moves it by `dy` in steps and releases it.
export async function drag(app, xpath, dy) {
  const id = await find(app, xpath);
  const steps = [];
  for (let i = 1; i <= 8; i += 1) steps.push({ type: "pointerMove", duration: 30, origin: "pointer", x: 0, y: Math.round((dy * i) / 8) - Math.round((dy * (i - 1)) / 8) });
  await pointerActions(app, [
    { type: "pointerMove", duration: 0, origin: { [ELEMENT]: id }, x: 0, y: 0 },
    { type: "pointerDown", button: 0 },
    ...steps,
    { type: "pause", duration: 50 },
    { type: "pointerUp", button: 0 },
  ]);
}

export const rowNames = (app) =>
  app.execute(() => [...document.querySelectorAll('[data-testid="project-row"] [data-testid="project-name"]')].map((e) => e.textContent));

export async function stored(app) {
  const snapshot = await app.invoke("workspace_get_snapshot");
  return snapshot.schema.data;
}
