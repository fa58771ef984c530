import { describe, expect, it } from "vitest";
import { compareMembers, compareProjectsManual } from "./comparators";
import { isContiguousOrder, renumberBudgetLines, renumberTasks } from "./orderRepair";
import { sanitizeWorkspace } from "./sanitize";
import { budget, client, line, member, project, task } from "../testing/records";
import type { Member, Project, Task, WorkspaceData } from "./types";
import { emptyWorkspaceData } from "./workspaceUtils";

const doc = (over: Partial<WorkspaceData>): WorkspaceData => ({ ...emptyWorkspaceData(), ...over });
const orders = (records: { id: string; order: number }[]) => Object.fromEntries(records.map((r) => [r.id, r.order]));

describe("comparators", () => {
  it("sorts projects by manual position, then creation, then Spanish name", () => {
    const list: Project[] = [
      project("d", "c", { displayOrder: 0, createdAt: "2026-02-01", name: "Zeta" }),
      project("e", "c", { displayOrder: 0, createdAt: "2026-01-01", name: "Ébano" }),
      project("f", "c", { displayOrder: 0, createdAt: "2026-01-01", name: "alce" }),
      project("b", "c", { displayOrder: 2 }),
      project("a", "c", { displayOrder: 1 }),
      project("a2", "c", { displayOrder: 1, createdAt: "2025-01-01" }),
    ];
    expect([...list].sort(compareProjectsManual).map((p) => p.id)).toEqual(["a2", "a", "b", "f", "e", "d"]);
  });

  it("sorts members by last name then name, ignoring case and accents", () => {
    const list: Member[] = [
      member("1", { lastName: "Zubiri", name: "Ana" }),
      member("2", { lastName: "álvarez", name: "Íñigo" }),
      member("3", { lastName: "Alvarez", name: "Beatriz" }),
      member("4", { lastName: "Ñúñez", name: "Eva" }),
      member("5", { lastName: "Nuñez", name: "Eva" }),
    ];
    // Ñ is a letter of its own in Spanish, after N, even when accents are ignored.
    expect([...list].sort(compareMembers).map((m) => m.id)).toEqual(["3", "2", "5", "4", "1"]);
  });
});

describe("order repair", () => {
  it.each([
    [[], true], [[1, 2, 3], true], [[3, 1, 2], true], [[1, 1], false], [[1, 3], false], [[0, 1], false], [[1.5, 1], false],
  ])("isContiguousOrder(%o) = %s", (list, expected) => {
    expect(isContiguousOrder(list.map((order) => ({ order })))).toBe(expected);
  });

  it("renumbers by order and creation, or by start date in legacy mode, leaving updatedAt", () => {
    const data = doc({
      tasks: [
        task("a", "p", 5, { startDateISO: "2026-03-01", createdAt: "1" }),
        task("b", "p", 2, { startDateISO: "2026-01-01", createdAt: "3" }),
        task("c", "p", 2, { startDateISO: "2026-02-01", createdAt: "2" }),
        task("x", "q", 7),
      ],
    });
    expect(renumberTasks(data, "p")).toBe(true);
    expect(orders(data.tasks)).toEqual({ c: 1, b: 2, a: 3, x: 7 });
    expect(renumberTasks(data, "p")).toBe(false);
    expect(renumberTasks(data, "p", "legacy")).toBe(true);
    expect(orders(data.tasks)).toEqual({ b: 1, c: 2, a: 3, x: 7 });
    expect(data.tasks[0].updatedAt).toBe(task("a", "p", 5).updatedAt);
    expect(renumberTasks(data, "none")).toBe(false);
  });

  it("renumbers budget lines of one project", () => {
    const data = doc({ budgetLines: [line("a", "p", 4), line("b", "p", 9), line("c", "q", 3)] });
    expect(renumberBudgetLines(data, "p")).toBe(true);
    expect(orders(data.budgetLines)).toEqual({ a: 1, b: 2, c: 3 });
  });
});

describe("sanitizeWorkspace", () => {
  it("treats missing arrays as empty and takes clients over unchanged", () => {
    const clients = [client("c", { name: "  spaced " })];
    const out = sanitizeWorkspace({ clients } as Partial<WorkspaceData>);
    expect(out).toEqual({ ...emptyWorkspaceData(), clients });
    expect(out.clients).toBe(clients);
    expect(Object.keys(out)).toEqual(["clients", "projects", "tasks", "members", "budgets", "budgetLines"]);
    expect(sanitizeWorkspace(null)).toEqual(emptyWorkspaceData());
  });

  it("gives back its own output as it is: the normal form is a fixed point", () => {
    const messy = doc({
      clients: [client("c")],
      projects: [project("p", "c", { displayOrder: -3, colorHex: " #ABC ", priority: "" as never, status: "x" as never, assignedTo: " m " })],
      tasks: [
        task("a", "p", 0, { startDateISO: "2026-03-02" }),
        task("b", "p", 0, { startDateISO: "2026-03-01" }),
        task("c", "p", 7, { status: "rara" as never }),
        task("d", "q", 3),
        task("e", "q", 9),
      ],
      members: [{ id: "m", name: null, isActive: "yes" } as unknown as Member],
      budgets: [budget("p", { taxRate: "x" as never, validUntil: "pronto" as never, notes: null as never })],
      budgetLines: [line("l1", "p", 5), line("l2", "p", 5, { quantity: -1, concept: null as never })],
    });
    const once = sanitizeWorkspace(messy);
    const twice = sanitizeWorkspace(once);
    expect(twice).toEqual(once);
    for (const name of Object.keys(once) as (keyof WorkspaceData)[]) {
      once[name].forEach((record, i) => expect(twice[name][i]).toBe(record));
    }
  });

  it("normalises projects without changing its argument", () => {
    const raw = project("p", "c", {
      displayOrder: -1, colorHex: " #abc ", priority: "" as never, status: "done" as never, assignedTo: "  ",
    });
    const input = doc({ projects: [raw] });
    const out = sanitizeWorkspace(input);
    expect(out.projects[0]).toEqual({ ...raw, displayOrder: 0, colorHex: "#aabbcc", priority: null, status: "pending", assignedTo: null });
    expect(input.projects[0]).toBe(raw);
    expect(raw.colorHex).toBe(" #abc ");
    expect(sanitizeWorkspace(doc({ projects: [project("p", "c", { assignedTo: " m1 " })] })).projects[0].assignedTo).toBe("m1");
  });

  it("fills members' missing values", () => {
    const bare = { id: "m", name: null, isActive: "yes" } as unknown as Member;
    const out = sanitizeWorkspace(doc({ members: [bare, member("n", { colorHex: "", createdAt: "2026-01-01T00:00:00.000Z", updatedAt: null as never })] }));
    const [m, n] = out.members;
    expect(m).toMatchObject({ name: "", lastName: "", birthDateISO: "", mobile: "", email: "", role: "", colorHex: "#3b82f6", isActive: true });
    expect(m.createdAt).toMatch(/Z$/);
    expect(m.updatedAt).toBe(m.createdAt);
    expect(n.colorHex).toBe("");
    expect(n.updatedAt).toBe("2026-01-01T00:00:00.000Z");
  });

  it("normalises budgets and recomputes line subtotals", () => {
    const out = sanitizeWorkspace(
      doc({
        budgets: [
          budget("p", { budgetStatus: "x" as never, taxRate: -5, discount: "abc" as never, validUntil: "", notes: null as never }),
          budget("q", { taxRate: null as never, discount: 12.345, validUntil: " 2026-05-01 " }),
          { projectId: "r" } as never,
        ],
        budgetLines: [line("l", "p", 1, { quantity: 2, unitPrice: 3.333, subtotal: 999, concept: null as never, notes: undefined as never })],
      }),
    );
    expect(out.budgets.map((b) => [b.budgetStatus, b.taxRate, b.discount, b.validUntil, b.notes])).toEqual([
      ["draft", 0, 0, null, ""],
      ["draft", 0, 12.35, "2026-05-01", ""],
      ["draft", 21, 0, null, ""],
    ]);
    expect(out.budgetLines[0]).toMatchObject({ quantity: 2, unitPrice: 3.33, subtotal: 6.66, concept: "", notes: "" });
  });

  it.each([
    ["gaps close in order", [["a", 2], ["b", 3], ["c", 5]], { a: 1, b: 2, c: 3 }],
    ["ties go by creation, then place", [["a", 1, "2"], ["b", 1, "1"], ["c", 1, "1"]], { b: 1, c: 2, a: 3 }],
    ["a task without position renumbers the project by date", [["a", 1, "1", "2026-03-01"], ["b", 0, "2", "2026-01-01"], ["c", 2, "3", "2026-02-01"]], { b: 1, c: 2, a: 3 }],
    ["contiguous orders stay", [["a", 2], ["b", 1]], { a: 2, b: 1 }],
  ] as const)("task orders: %s", (_, rows, expected) => {
    const tasks = rows.map(([id, order, createdAt, startDateISO]) =>
      task(id, "p", order, { createdAt: createdAt ?? "0", startDateISO: startDateISO ?? "" }),
    );
    expect(orders(sanitizeWorkspace(doc({ tasks })).tasks)).toEqual(expected);
  });

  it("puts budget lines without position first, by creation", () => {
    const lines = [line("a", "p", 1, { createdAt: "1" }), line("b", "p", 0, { createdAt: "2" }), line("c", "q", 1)];
    expect(orders(sanitizeWorkspace(doc({ budgetLines: lines })).budgetLines)).toEqual({ b: 1, a: 2, c: 1 });
  });

  it("keeps records it cannot place and leaves durations alone", () => {
    const input = doc({
      tasks: [task("t", "missing", 1, { durationDays: 99, startDateISO: "2026-01-01", endDateISO: "2026-01-02" }), task("t", "missing", 2)],
      budgets: [budget("x"), budget("x")],
    });
    const out = sanitizeWorkspace(input);
    expect(out.tasks).toHaveLength(2);
    expect(out.tasks[0].durationDays).toBe(99);
    expect(out.budgets).toHaveLength(2);
  });

  it("gives back an equal document for one already in normal form", () => {
    const normal = doc({
      clients: [client("c")],
      projects: [project("p", "c", { displayOrder: 1, priority: "high", assignedTo: "m" })],
      tasks: [task("t1", "p", 1), task("t2", "p", 2, { status: "finalizada" })],
      members: [member("m")],
      budgets: [budget("p", { taxRate: 10, validUntil: "2026-06-01" })],
      budgetLines: [line("l", "p", 1, { quantity: 2, unitPrice: 1.5, subtotal: 3 })],
    });
    expect(sanitizeWorkspace(normal)).toEqual(normal);
  });
});

describe("sanitizeWorkspace sharing", () => {
  const deepFreeze = <T>(value: T): T => {
    if (value && typeof value === "object") {
      for (const inner of Object.values(value)) deepFreeze(inner);
      Object.freeze(value);
    }
    return value;
  };

  it("shares the normal records, repairs copies of the rest and never writes to its input", () => {
    const normalTask = task("t1", "p", 1);
    const normalLine = line("l1", "q", 1);
    const input = deepFreeze(
      doc({
        projects: [project("p", "c"), { id: "bare", clientId: "c", name: "Sin campos" } as Project],
        // One project out of sequence, one in sequence: only the first is copied to renumber.
        tasks: [task("a", "r", 3), normalTask, task("b", "r", 3, { status: "hecha" as never })],
        members: [member("m"), { id: "n", name: "Ana" } as Member],
        budgets: [budget("p"), budget("q", { taxRate: "10" as never })],
        budgetLines: [normalLine, line("l2", "s", 2, { subtotal: 7 })],
      }),
    );
    const before = JSON.stringify(input);
    // Strict mode: any write to a frozen record would throw here.
    const out = sanitizeWorkspace(input);
    expect(JSON.stringify(input)).toBe(before);

    expect(out.projects[0]).toBe(input.projects[0]);
    expect(out.tasks[1]).toBe(normalTask);
    expect(out.members[0]).toBe(input.members[0]);
    expect(out.budgets[0]).toBe(input.budgets[0]);
    expect(out.budgetLines[0]).toBe(normalLine);
    for (const repaired of [out.projects[1], out.tasks[0], out.tasks[2], out.members[1], out.budgets[1], out.budgetLines[1]]) {
      expect(input.projects.concat(input.tasks as never, input.members as never, input.budgets as never, input.budgetLines as never)).not.toContain(repaired);
    }
    // Missing keys come after the record's own, in one fixed order, as a full copy would give.
    expect(Object.keys(out.projects[1])).toEqual(["id", "clientId", "name", "displayOrder", "colorHex", "priority", "status", "assignedTo"]);
    expect(orders(out.tasks)).toEqual({ a: 1, t1: 1, b: 2 });
    expect(out.tasks[2].status).toBe("finalizada");
    expect(out.budgets[1].taxRate).toBe(10);
    expect(out.budgetLines[1]).toMatchObject({ order: 1, subtotal: 0 });
    // A second pass finds everything normal and copies nothing.
    const again = sanitizeWorkspace(out);
    for (const name of ["projects", "tasks", "members", "budgets", "budgetLines"] as const) {
      (again[name] as object[]).forEach((record, i) => expect(record).toBe(out[name][i]));
    }
  });

  it("takes over as they are the lists that are the very lists of a normal document, and only those", () => {
    const normal = sanitizeWorkspace(doc({ tasks: [task("a", "p", 1)], budgetLines: [line("l", "p", 1)] }));
    // The change: a new task list out of order, the held budget lines, a new equal budget-line list.
    const changed = { ...normal, tasks: [task("a", "p", 3)] };
    const out = sanitizeWorkspace(changed, normal);
    expect(out.tasks).not.toBe(changed.tasks);
    expect(out.tasks[0].order).toBe(1);
    for (const name of ["projects", "members", "budgets", "budgetLines"] as const) expect(out[name]).toBe(normal[name]);
    const copied = sanitizeWorkspace({ ...normal, budgetLines: [...normal.budgetLines] }, normal);
    expect(copied.budgetLines).not.toBe(normal.budgetLines);
    expect(copied.budgetLines).toEqual(normal.budgetLines);
  });

  it("repairs a record whose normal key holds undefined in the key's own place", () => {
    const raw = { ...task("t", "p", 1), status: undefined } as unknown as Task;
    const out = sanitizeWorkspace(doc({ tasks: [raw] })).tasks[0];
    expect(out).not.toBe(raw);
    expect(Object.keys(out)).toEqual(Object.keys(task("t", "p", 1)));
    expect(out.status).toBe("pendiente");
  });
});
