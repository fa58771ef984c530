// An in-memory core for the data layer's tests: it answers the workspace commands the way the
// real core does (whole-document saves that are refused on broken references, read back with
// every key and in the data file's load order) and can be told to fail or to hold its answers.
import type { Invoke } from "../bridge/transport";
import type { StorageSchema, WorkspaceData, WorkspaceSnapshot } from "../workspace/types";

type Row = Record<string, unknown>;

const recordDefaults: Record<keyof WorkspaceData, Row> = {
  clients: { id: "", name: "", contactPerson: "", phone: "", email: "", address: "", cifNif: "", notes: "", createdAt: "", updatedAt: "" },
  projects: {
    id: "", clientId: "", displayOrder: 0, name: "", scaleModel: "", dimensions: "", materials: "", colorHex: "",
    startDateISO: "", deliveryDateISO: "", notes: "", priority: null, status: "pending", assignedTo: null, createdAt: "", updatedAt: "",
  },
  tasks: {
    id: "", projectId: "", order: 0, title: "", startDateISO: "", endDateISO: "", durationDays: 0, memberId: "",
    status: "pendiente", notes: "", createdAt: "", updatedAt: "",
  },
  members: {
    id: "", name: "", lastName: "", birthDateISO: "", mobile: "", email: "", role: "", colorHex: "", isActive: true, createdAt: "", updatedAt: "",
  },
  budgets: { projectId: "", budgetStatus: "draft", taxRate: 21, discount: 0, validUntil: null, notes: "", createdAt: "", updatedAt: "" },
  budgetLines: {
    id: "", projectId: "", order: 0, concept: "", quantity: 1, unitPrice: 0, subtotal: 0, notes: "", createdAt: "", updatedAt: "",
  },
};

const kinds = Object.keys(recordDefaults) as (keyof WorkspaceData)[];

// Only A-Z fold, as the data file's NOCASE collation does.
const nocase = (s: unknown) => String(s).replace(/[A-Z]/g, (c) => c.toLowerCase());
const cmp = (a: unknown, b: unknown) => (a! < b! ? -1 : a! > b! ? 1 : 0);
const by = (...keys: ((r: Row) => unknown)[]) => (a: Row, b: Row) => {
  for (const key of keys) {
    const d = cmp(key(a), key(b));
    if (d) return d;
  }
  return 0;
};

const loadOrder: Record<keyof WorkspaceData, (a: Row, b: Row) => number> = {
  clients: by((r) => nocase(r.name), (r) => r.createdAt),
  projects: by((r) => ((r.displayOrder as number) > 0 ? 0 : 1), (r) => r.displayOrder, (r) => r.createdAt),
  tasks: by((r) => nocase(r.projectId), (r) => r.order, (r) => r.createdAt),
  members: by((r) => nocase(r.lastName), (r) => nocase(r.name), (r) => r.createdAt),
  budgets: by((r) => r.createdAt),
  budgetLines: by((r) => nocase(r.projectId), (r) => r.order, (r) => r.createdAt),
};

function readBack(data: Partial<WorkspaceData>): WorkspaceData {
  const out = {} as Record<keyof WorkspaceData, Row[]>;
  for (const kind of kinds) {
    const rows = ((data[kind] ?? []) as unknown as Row[]).map((r) => {
      const full: Row = {};
      for (const key of Object.keys(recordDefaults[kind]).sort()) full[key] = r[key] === undefined ? recordDefaults[kind][key] : r[key];
      return full;
    });
    out[kind] = rows.sort(loadOrder[kind]);
  }
  return structuredClone(out) as unknown as WorkspaceData;
}

function brokenReference(data: WorkspaceData): string | null {
  const clients = new Set(data.clients.map((c) => c.id));
  const projects = new Set(data.projects.map((p) => p.id));
  const unique = (ids: string[]) => new Set(ids).size === ids.length;
  if (![data.clients, data.projects, data.tasks, data.members, data.budgetLines].every((list) => unique(list.map((r) => r.id)))
    || !unique(data.budgets.map((b) => b.projectId))) {
    return "UNIQUE constraint failed";
  }
  const ok =
    data.projects.every((p) => clients.has(p.clientId)) &&
    [...data.tasks, ...data.budgets, ...data.budgetLines].every((r) => projects.has(r.projectId));
  return ok ? null : "FOREIGN KEY constraint failed";
}

export interface FakeCore {
  invoke: Invoke;
  calls: { cmd: string; args: Record<string, unknown> }[];
  saves(): StorageSchema[];
  stored(): WorkspaceData;
  setStored(data: Partial<WorkspaceData>): void;
  // The next answers of a command: a snapshot status to report, or a text to reject with.
  failNext(cmd: string, failure: { status: string; statusMessage?: string | null } | { reject: string }): void;
  // Holds the answers of `cmd` until `release` is called (for ordering tests).
  hold(cmd: string): { release(): void };
}

export function createFakeCore(initial: Partial<WorkspaceData> = {}, dbPath = "/data/taller.tessel"): FakeCore {
  let stored = readBack(initial);
  const calls: FakeCore["calls"] = [];
  const failures = new Map<string, ({ status: string; statusMessage?: string | null } | { reject: string })[]>();
  const holds = new Map<string, Promise<void>>();

  const snapshot = (status = "ok", statusMessage: string | null = "OK", withSchema = true): WorkspaceSnapshot => ({
    config: { dbPath },
    currentDbPath: dbPath,
    status,
    statusMessage,
    lockInfo: null,
    schema: withSchema && status === "ok" ? { schemaVersion: 1, data: structuredClone(stored) } : null,
  });

  const invoke = (async (cmd: string, args: Record<string, unknown> = {}) => {
    calls.push({ cmd, args: structuredClone(args) });
    const held = holds.get(cmd);
    if (held) await held;
    const failure = failures.get(cmd)?.shift();
    if (failure && "reject" in failure) throw failure.reject;
    if (failure) return snapshot(failure.status, failure.statusMessage ?? null);
    switch (cmd) {
      case "workspace_bootstrap":
      case "workspace_get_snapshot":
        return snapshot();
      case "workspace_save_schema": {
        const schema = args.schema as StorageSchema;
        const data = readBack(schema.data);
        const broken = brokenReference(data);
        if (broken) return snapshot("corrupt", `Archivo corrupto: ${broken}`);
        stored = data;
        return snapshot();
      }
      case "workspace_set_current_path":
        dbPath = String(args.dbPath);
        return snapshot();
      case "backup_restore":
        return snapshot("ok", "Copia restaurada");
      case "workspace_get_default_path":
        return "/data/mi-taller.tessel";
      case "backup_create":
        return { path: "/data/backups/b.tessel", folder: "/data/backups", createdAt: "2026-01-01T00:00:00+00:00", automatic: false };
      default:
        throw `Command ${cmd} not found`;
    }
  }) as Invoke;

  return {
    invoke,
    calls,
    saves: () => calls.filter((c) => c.cmd === "workspace_save_schema").map((c) => c.args.schema as StorageSchema),
    stored: () => structuredClone(stored),
    setStored: (data) => {
      stored = readBack(data);
    },
    failNext(cmd, failure) {
      failures.set(cmd, [...(failures.get(cmd) ?? []), failure]);
    },
    hold(cmd) {
      let release!: () => void;
      holds.set(cmd, new Promise<void>((r) => (release = r)));
      return {
        release() {
          holds.delete(cmd);
          release();
        },
      };
    },
  };
}
