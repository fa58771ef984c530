import { defaultSettings, type AppSettings } from "../../data/settings/settings";
import type { Budget, BudgetLine, Client, Member, Project, Task } from "../../data/workspace/types";

// Small records for the document tests; each test overrides what it looks at.
export function settings(overrides: Partial<AppSettings> = {}): AppSettings {
  return { ...defaultSettings, company_name: "Taller Ñandú", ...overrides };
}

export function client(overrides: Partial<Client> = {}): Client {
  return {
    id: "c1",
    name: "Museo del Ferrocarril",
    contactPerson: "",
    phone: "",
    email: "",
    address: "",
    cifNif: "",
    notes: "",
    createdAt: "2026-01-01T00:00:00Z",
    updatedAt: "2026-01-01T00:00:00Z",
    ...overrides,
  };
}

export function project(overrides: Partial<Project> = {}): Project {
  return {
    id: "3f2a9c1b-0000-4000-8000-000000000001",
    clientId: "c1",
    displayOrder: 1,
    name: "Torre del Reloj",
    scaleModel: "1:50",
    dimensions: "30x20X10 cm",
    materials: "Plexiglás",
    colorHex: "#3B82F6",
    startDateISO: "2026-03-01",
    deliveryDateISO: "2026-04-15",
    notes: "",
    priority: "urgent",
    status: "in_progress",
    assignedTo: null,
    createdAt: "2026-01-01T00:00:00Z",
    updatedAt: "2026-01-01T00:00:00Z",
    ...overrides,
  };
}

export function task(n: number, overrides: Partial<Task> = {}): Task {
  return {
    id: `t${n}`,
    projectId: "p1",
    order: n,
    title: `Tarea ${n}`,
    startDateISO: "2026-03-02",
    endDateISO: "2026-03-06",
    durationDays: 5,
    memberId: "",
    status: "pendiente",
    notes: "",
    createdAt: `2026-01-01T00:00:${String(n % 60).padStart(2, "0")}Z`,
    updatedAt: "2026-01-01T00:00:00Z",
    ...overrides,
  };
}

export function member(overrides: Partial<Member> = {}): Member {
  return {
    id: "m1",
    name: "Ana",
    lastName: "Pérez",
    birthDateISO: "",
    mobile: "",
    email: "",
    role: "",
    colorHex: "#3B82F6",
    isActive: true,
    createdAt: "2026-01-01T00:00:00Z",
    updatedAt: "2026-01-01T00:00:00Z",
    ...overrides,
  };
}

export function budget(overrides: Partial<Budget> = {}): Budget {
  return {
    projectId: "p1",
    budgetStatus: "approved",
    taxRate: 21,
    discount: 5.55,
    validUntil: "2026-06-30",
    notes: "",
    createdAt: "2026-01-01T00:00:00Z",
    updatedAt: "2026-01-01T00:00:00Z",
    ...overrides,
  };
}

export function budgetLine(n: number, overrides: Partial<BudgetLine> = {}): BudgetLine {
  return {
    id: `l${n}`,
    projectId: "p1",
    order: n,
    concept: `Concepto ${n}`,
    quantity: 1,
    unitPrice: 10,
    subtotal: 10,
    notes: "",
    createdAt: "2026-01-01T00:00:00Z",
    updatedAt: "2026-01-01T00:00:00Z",
    ...overrides,
  };
}

// A 1x1 PNG and an SVG picture, as the settings keep logos.
export const pngLogo =
  "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
export const svgLogo = `data:image/svg+xml;base64,${btoa('<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>')}`;
