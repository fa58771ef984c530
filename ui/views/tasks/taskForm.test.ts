import { describe, expect, it } from "vitest";
import { task } from "../../data/testing/records";
import { todayIso } from "../../data/workspace/workspaceUtils";
import { editFormOf, emptyTaskForm, validateTaskForm, withProject, type TaskForm } from "./taskForm";
import { pageTexts } from "./taskTexts";

const good: TaskForm = {
  projectId: "p",
  title: "Pintura",
  startDateISO: "2026-03-10",
  endDateISO: "2026-03-12",
  memberId: "",
  status: "pendiente",
  notes: "",
};

describe("validateTaskForm", () => {
  // Each row breaks the form in one or more ways; the first check that fails is the one reported.
  it.each([
    { name: "a valid new task", over: {}, error: null },
    { name: "a valid edit keeps its order", over: { order: 3 }, error: null },
    { name: "an order unset by a project change", over: { order: undefined }, error: null },
    { name: "the same day as start and end", over: { endDateISO: "2026-03-10" }, error: null },
    { name: "a title of spaces", over: { title: "   " }, error: "requiredError" },
    { name: "no project", over: { projectId: "" }, error: "requiredError" },
    { name: "title check comes before the dates", over: { title: "", startDateISO: "" }, error: "requiredError" },
    { name: "order zero", over: { order: 0 }, error: "orderError" },
    { name: "fractional order", over: { order: 1.5 }, error: "orderError" },
    { name: "order is checked before the dates", over: { order: -1, endDateISO: "" }, error: "orderError" },
    { name: "no start", over: { startDateISO: "" }, error: "startRequired" },
    { name: "no start nor end", over: { startDateISO: "", endDateISO: "" }, error: "startRequired" },
    { name: "no end", over: { endDateISO: "" }, error: "endRequired" },
    { name: "end a day before start", over: { endDateISO: "2026-03-09" }, error: "rangeError" },
    { name: "an impossible date", over: { endDateISO: "2026-02-30", startDateISO: "2026-02-01" }, error: "rangeError" },
  ])("$name", ({ over, error }) => {
    expect(validateTaskForm({ ...good, ...(over as Partial<TaskForm>) })).toBe(error);
  });

  it("every message exists in both languages", () => {
    for (const key of ["requiredError", "orderError", "startRequired", "endRequired", "rangeError"] as const) {
      expect(pageTexts("es")[key]).toBeTruthy();
      expect(pageTexts("en")[key]).toBeTruthy();
    }
    expect(pageTexts("es").requiredError).toBe("Título y proyecto son obligatorios.");
  });
});

describe("task forms", () => {
  it("a new form is dated today, pending, without order, fresh at each call", () => {
    const a = emptyTaskForm();
    expect(a).toEqual({ projectId: "", title: "", startDateISO: todayIso(), endDateISO: todayIso(), memberId: "", status: "pendiente", notes: "" });
    expect("order" in a).toBe(false);
    expect(emptyTaskForm()).not.toBe(a);
  });

  it("another project unsets the order, keeping the key; the same project keeps it", () => {
    const form = editFormOf(task("t", "p", 4, { title: "X" }));
    expect(form.order).toBe(4);
    expect(withProject(form, "p")).toBe(form);
    const moved = withProject(form, "q");
    expect(moved.projectId).toBe("q");
    expect(Object.hasOwn(moved, "order")).toBe(true);
    expect(moved.order).toBeUndefined();
    // Choosing the first project again does not bring the position back.
    expect(withProject(moved, "p").order).toBeUndefined();
  });
});
