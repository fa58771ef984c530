import { compareMembers } from "../comparators";
import { memberDisplayName, normalizeOptionalId } from "../normalizers";
import type { Member } from "../types";
import { newId, nowIso } from "../workspaceUtils";
import { saved, unsaved, type StoreAccess } from "./common";

export type MemberForm = Partial<Omit<Member, "id" | "createdAt" | "updatedAt" | "isActive">>;

export interface DeleteMemberResult {
  deleted: boolean;
  assignedTasks: number;
}

export function createMemberOperations(store: StoreAccess) {
  const getMember = (id: string): Member | undefined => store.getWorkspaceData().members.find((m) => m.id === id);
  return {
    listMembers: (): Member[] => [...store.getWorkspaceData().members].sort(compareMembers),
    getMember,
    getMemberDisplayName: (memberId: string | null | undefined): string | undefined => {
      const id = normalizeOptionalId(memberId);
      if (!id) return undefined;
      const member = getMember(id);
      return member ? memberDisplayName(member) : undefined;
    },
    createMember: (form: MemberForm) =>
      store.changeWorkspace((draft) => {
        const stamp = nowIso();
        const member = { ...form, id: newId(), isActive: true, createdAt: stamp, updatedAt: stamp } as Member;
        draft.members.push(member);
        return saved(member);
      }),
    updateMember: (id: string, patch: Partial<Member>) =>
      store.changeWorkspace((draft) => {
        const index = draft.members.findIndex((m) => m.id === id);
        if (index < 0) return unsaved<Member | undefined>(undefined);
        const member = { ...draft.members[index], ...patch, updatedAt: nowIso() };
        draft.members[index] = member;
        return saved<Member | undefined>(member);
      }),
    toggleActive: (id: string) =>
      store.changeWorkspace((draft) => {
        const index = draft.members.findIndex((m) => m.id === id);
        if (index < 0) return unsaved<Member | undefined>(undefined);
        const member = { ...draft.members[index], isActive: !draft.members[index].isActive, updatedAt: nowIso() };
        draft.members[index] = member;
        return saved<Member | undefined>(member);
      }),
    // Refused while tasks name the member; a project's `assignedTo` does not hold it back.
    deleteMember: (id: string) =>
      store.changeWorkspace<DeleteMemberResult>((draft) => {
        const assignedTasks = draft.tasks.filter((t) => t.memberId === id).length;
        if (assignedTasks > 0) return unsaved({ deleted: false, assignedTasks });
        draft.members = draft.members.filter((m) => m.id !== id);
        return saved({ deleted: true, assignedTasks: 0 });
      }),
  };
}
