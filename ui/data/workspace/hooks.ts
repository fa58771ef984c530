import { useCallback, useState } from "react";
import { workspaceOperations, type WorkspaceOperations } from "./operations";

// Re-renders the component that holds it; the lists are read anew on that render.
export function useRefresh(): () => void {
  const [, setTick] = useState(0);
  return useCallback(() => setTick((n) => n + 1), []);
}

export async function runAndRefresh<T>(operation: () => Promise<T>, refresh: () => void): Promise<T | undefined> {
  try {
    const result = await operation();
    refresh();
    return result;
  } catch (error) {
    console.error(error);
    return undefined;
  }
}

async function runDelete(operation: () => Promise<unknown>, refresh: () => void): Promise<boolean> {
  try {
    await operation();
    refresh();
    return true;
  } catch (error) {
    console.error(error);
    return false;
  }
}

type Args<K extends keyof WorkspaceOperations> = Parameters<WorkspaceOperations[K]>;

export function createPageHooks(ops: WorkspaceOperations) {
  function useClients() {
    const refresh = useRefresh();
    return {
      clients: ops.listClients(),
      getClient: ops.getClient,
      createClient: (...a: Args<"createClient">) => runAndRefresh(() => ops.createClient(...a), refresh),
      updateClient: (...a: Args<"updateClient">) => runAndRefresh(() => ops.updateClient(...a), refresh),
      deleteClient: (...a: Args<"deleteClient">) => runDelete(() => ops.deleteClient(...a), refresh),
      refresh,
    };
  }

  function useProjects() {
    const refresh = useRefresh();
    return {
      projects: ops.listProjects(),
      getProject: ops.getProject,
      listByClient: ops.listByClient,
      createProject: (...a: Args<"createProject">) => runAndRefresh(() => ops.createProject(...a), refresh),
      updateProject: (...a: Args<"updateProject">) => runAndRefresh(() => ops.updateProject(...a), refresh),
      reorderProjects: (...a: Args<"reorderProjects">) => runAndRefresh(() => ops.reorderProjects(...a), refresh),
      deleteProject: (...a: Args<"deleteProject">) => runDelete(() => ops.deleteProject(...a), refresh),
      refresh,
    };
  }

  function useTasks() {
    const refresh = useRefresh();
    return {
      tasks: ops.listTasks(),
      listByProject: ops.listByProject,
      createTask: (...a: Args<"createTask">) => runAndRefresh(() => ops.createTask(...a), refresh),
      updateTask: (...a: Args<"updateTask">) => runAndRefresh(() => ops.updateTask(...a), refresh),
      reorderTasksInProject: (...a: Args<"reorderTasksInProject">) =>
        runAndRefresh(() => ops.reorderTasksInProject(...a), refresh),
      deleteTask: (...a: Args<"deleteTask">) => runDelete(() => ops.deleteTask(...a), refresh),
      refresh,
    };
  }

  function useMembers() {
    const refresh = useRefresh();
    const members = ops.listMembers();
    return {
      members,
      getMember: ops.getMember,
      getMemberDisplayName: ops.getMemberDisplayName,
      activeMembers: members.filter((m) => m.isActive === true),
      createMember: (...a: Args<"createMember">) => runAndRefresh(() => ops.createMember(...a), refresh),
      updateMember: (...a: Args<"updateMember">) => runAndRefresh(() => ops.updateMember(...a), refresh),
      toggleActive: (...a: Args<"toggleActive">) => runAndRefresh(() => ops.toggleActive(...a), refresh),
      // A refused delete changes nothing, so the page is not rendered again.
      deleteMember: async (...a: Args<"deleteMember">) => {
        try {
          const result = await ops.deleteMember(...a);
          if (result.deleted) refresh();
          return result;
        } catch (error) {
          console.error(error);
          return undefined;
        }
      },
      refresh,
    };
  }

  function useBudgets() {
    const refresh = useRefresh();
    return {
      budgets: ops.listBudgets(),
      budgetLines: ops.listBudgetLines(),
      getBudget: ops.getBudget,
      listLinesByProject: ops.listLinesByProject,
      createBudget: (...a: Args<"createBudget">) => runAndRefresh(() => ops.createBudget(...a), refresh),
      updateBudget: (...a: Args<"updateBudget">) => runAndRefresh(() => ops.updateBudget(...a), refresh),
      createBudgetLine: (...a: Args<"createBudgetLine">) => runAndRefresh(() => ops.createBudgetLine(...a), refresh),
      updateBudgetLine: (...a: Args<"updateBudgetLine">) => runAndRefresh(() => ops.updateBudgetLine(...a), refresh),
      deleteBudgetLine: (...a: Args<"deleteBudgetLine">) => runDelete(() => ops.deleteBudgetLine(...a), refresh),
      refresh,
    };
  }

  return { useClients, useProjects, useTasks, useMembers, useBudgets };
}

export const { useClients, useProjects, useTasks, useMembers, useBudgets } = createPageHooks(workspaceOperations);
