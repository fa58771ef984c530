import { workspaceStore } from "../workspaceStore";
import { createBudgetOperations } from "./budgets";
import { createClientOperations } from "./clients";
import type { StoreAccess } from "./common";
import { createMemberOperations } from "./members";
import { createProjectOperations } from "./projects";
import { createTaskOperations } from "./tasks";

export type { ClientForm } from "./clients";
export type { ProjectForm } from "./projects";
export type { TaskForm } from "./tasks";
export type { MemberForm, DeleteMemberResult } from "./members";
export type { BudgetLineForm } from "./budgets";

export function createWorkspaceOperations(store: StoreAccess) {
  return {
    ...createClientOperations(store),
    ...createProjectOperations(store),
    ...createTaskOperations(store),
    ...createMemberOperations(store),
    ...createBudgetOperations(store),
  };
}

export type WorkspaceOperations = ReturnType<typeof createWorkspaceOperations>;

export const workspaceOperations = createWorkspaceOperations(workspaceStore);
export const {
  listClients,
  getClient,
  createClient,
  updateClient,
  deleteClient,
  listProjects,
  listByClient,
  getProject,
  listMaterialsHistory,
  createProject,
  updateProject,
  deleteProject,
  reorderProjects,
  listTasks,
  listByProject,
  createTask,
  updateTask,
  deleteTask,
  reorderTasksInProject,
  listMembers,
  getMember,
  getMemberDisplayName,
  createMember,
  updateMember,
  toggleActive,
  deleteMember,
  listBudgets,
  getBudget,
  listBudgetLines,
  listLinesByProject,
  createBudget,
  updateBudget,
  createBudgetLine,
  updateBudgetLine,
  deleteBudgetLine,
} = workspaceOperations;
