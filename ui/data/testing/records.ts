// Small record builders for tests: every key present, as the core writes them.
import type { Budget, BudgetLine, Client, Member, Project, Task } from "../workspace/types";

const stamp = (n: number) => `2026-01-01T00:00:${String(n).padStart(2, "0")}.000Z`;

export function client(id: string, over: Partial<Client> = {}): Client {
  return { id, name: id, contactPerson: "", phone: "", email: "", address: "", cifNif: "", notes: "", createdAt: stamp(0), updatedAt: stamp(0), ...over };
}

export function project(id: string, clientId: string, over: Partial<Project> = {}): Project {
  return {
    id, clientId, displayOrder: 0, name: id, scaleModel: "", dimensions: "", materials: "", colorHex: "#112233",
    startDateISO: "", deliveryDateISO: "", notes: "", priority: null, status: "pending", assignedTo: null,
    createdAt: stamp(0), updatedAt: stamp(0), ...over,
  };
}

export function task(id: string, projectId: string, order: number, over: Partial<Task> = {}): Task {
  return {
    id, projectId, order, title: id, startDateISO: "", endDateISO: "", durationDays: 0, memberId: "", status: "pendiente",
    notes: "", createdAt: stamp(order), updatedAt: stamp(order), ...over,
  };
}

export function member(id: string, over: Partial<Member> = {}): Member {
  return {
    id, name: id, lastName: "", birthDateISO: "", mobile: "", email: "", role: "", colorHex: "#3b82f6", isActive: true,
    createdAt: stamp(0), updatedAt: stamp(0), ...over,
  };
}

export function budget(projectId: string, over: Partial<Budget> = {}): Budget {
  return { projectId, budgetStatus: "draft", taxRate: 21, discount: 0, validUntil: null, notes: "", createdAt: stamp(0), updatedAt: stamp(0), ...over };
}

export function line(id: string, projectId: string, order: number, over: Partial<BudgetLine> = {}): BudgetLine {
  return {
    id, projectId, order, concept: id, quantity: 1, unitPrice: 0, subtotal: 0, notes: "", createdAt: stamp(order), updatedAt: stamp(order), ...over,
  };
}
