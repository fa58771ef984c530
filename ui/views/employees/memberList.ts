import { memberDisplayName } from "../../data/workspace/normalizers";
import type { Member } from "../../data/workspace/types";

// Folds like the clients page: white space inside the text stays as typed.
export function foldMemberSearch(text: string): string {
  return (text ?? "").trim().toLowerCase().normalize("NFD").replace(/[\u0300-\u036f]/g, "");
}

export function sortMembersByDisplayName(members: readonly Member[], localeTag: string): Member[] {
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  const keyed = members.map((member) => ({ member, name: memberDisplayName(member) }));
  keyed.sort(
    (a, b) =>
      collator.compare(a.name, b.name) ||
      (a.member.createdAt < b.member.createdAt ? -1 : a.member.createdAt > b.member.createdAt ? 1 : 0),
  );
  return keyed.map((entry) => entry.member);
}

export function filterMembers(sorted: readonly Member[], search: string): readonly Member[] {
  const query = foldMemberSearch(search);
  if (!query) return sorted;
  return sorted.filter((member) =>
    [memberDisplayName(member), member.mobile, member.email, member.role].some((field) =>
      foldMemberSearch(field ?? "").includes(query),
    ),
  );
}
