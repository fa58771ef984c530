import type { Client } from "../types";
import { newId, nowIso } from "../workspaceUtils";
import { saved, unsaved, type StoreAccess } from "./common";

export type ClientForm = Partial<Omit<Client, "id" | "createdAt" | "updatedAt">>;

export function createClientOperations(store: StoreAccess) {
  return {
    listClients: (): Client[] => store.getWorkspaceData().clients,
    getClient: (id: string): Client | undefined => store.getWorkspaceData().clients.find((c) => c.id === id),
    createClient: (form: ClientForm) =>
      store.changeWorkspace((draft) => {
        const stamp = nowIso();
        const client = { ...form, id: newId(), createdAt: stamp, updatedAt: stamp } as Client;
        draft.clients.push(client);
        return saved(client);
      }),
    updateClient: (id: string, patch: Partial<Client>) =>
      store.changeWorkspace((draft) => {
        const index = draft.clients.findIndex((c) => c.id === id);
        if (index < 0) return unsaved<Client | undefined>(undefined);
        const client = { ...draft.clients[index], ...patch, updatedAt: nowIso() };
        draft.clients[index] = client;
        return saved<Client | undefined>(client);
      }),
    // The data file refuses projects of a missing client and records of a missing project,
    // so everything hanging from the client goes in the same save.
    deleteClient: (id: string) =>
      store.changeWorkspace((draft) => {
        const projectIds = new Set(draft.projects.filter((p) => p.clientId === id).map((p) => p.id));
        draft.clients = draft.clients.filter((c) => c.id !== id);
        draft.projects = draft.projects.filter((p) => p.clientId !== id);
        draft.tasks = draft.tasks.filter((t) => !projectIds.has(t.projectId));
        draft.budgets = draft.budgets.filter((b) => !projectIds.has(b.projectId));
        draft.budgetLines = draft.budgetLines.filter((l) => !projectIds.has(l.projectId));
        return saved(undefined);
      }),
  };
}
