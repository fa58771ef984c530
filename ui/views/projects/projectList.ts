import { memberDisplayName } from "../../data/workspace/normalizers";
import type { Client, Member, Project, ProjectStatus } from "../../data/workspace/types";
import { compareText } from "../../data/workspace/comparators";
import { textRanks } from "../../data/workspace/textRanks";

export type ProjectSort = "display" | "name" | "client" | "delivery";
export type StatusFilter = "all" | ProjectStatus;

export interface ProjectLookups {
  clientName: (clientId: string) => string | undefined;
  member: (memberId: string | null | undefined) => Member | undefined;
  responsibleName: (memberId: string | null | undefined) => string | undefined;
}

// Built once per render of the page from the lists of the data layer.
export function buildLookups(clients: readonly Client[], members: readonly Member[]): ProjectLookups {
  const clientNames = new Map<string, string>();
  for (const client of clients) {
    if (clientNames.has(client.id)) continue;
    clientNames.set(client.id, (client.name ?? "").trim());
  }
  const membersById = new Map<string, Member>();
  for (const member of members) if (!membersById.has(member.id)) membersById.set(member.id, member);
  const member = (id: string | null | undefined) => {
    const key = (id ?? "").trim();
    return key ? membersById.get(key) : undefined;
  };
  return {
    clientName: (clientId) => clientNames.get(clientId) || undefined,
    member,
    responsibleName: (id) => {
      const found = member(id);
      return found ? memberDisplayName(found) : undefined;
    },
  };
}

// Plain lower-case substring search: accents count and inner blanks are not collapsed.
export function filterProjects(
  projects: readonly Project[],
  statusFilter: StatusFilter,
  search: string,
  lookups: ProjectLookups,
): Project[] {
  const query = search.trim().toLowerCase();
  return projects.filter((project) => {
    if (statusFilter !== "all" && project.status !== statusFilter) return false;
    if (!query) return true;
    if ((project.name ?? "").toLowerCase().includes(query)) return true;
    if ((lookups.clientName(project.clientId) ?? "").toLowerCase().includes(query)) return true;
    return (lookups.responsibleName(project.assignedTo) ?? "").toLowerCase().includes(query);
  });
}

// Local midnight of a delivery date, or +Infinity for an empty or unreadable one.
function deliveryTime(text: string): number {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec((text ?? "").trim());
  if (!match) return Number.POSITIVE_INFINITY;
  const [y, m, d] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(2000, 0, 1);
  date.setFullYear(y, m - 1, d);
  if (date.getFullYear() !== y || date.getMonth() !== m - 1 || date.getDate() !== d) return Number.POSITIVE_INFINITY;
  return date.getTime();
}

export function sortProjects(
  projects: readonly Project[],
  sort: ProjectSort,
  localeTag: string,
  lookups: ProjectLookups,
): Project[] {
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  const copy = [...projects];
  // The names are collated once each, not at every comparison of a sort of thousands of projects.
  let nameRanks: Map<string, number> | undefined;
  const nameRank = (project: Project) => (nameRanks ??= textRanks(copy.map((p) => p.name ?? ""), collator.compare)).get(project.name ?? "")!;
  const byName = (a: Project, b: Project) => nameRank(a) - nameRank(b) || compareText(a.createdAt, b.createdAt);
  switch (sort) {
    case "display":
      return copy.sort((a, b) => {
        const pa = a.displayOrder > 0 ? a.displayOrder : 0;
        const pb = b.displayOrder > 0 ? b.displayOrder : 0;
        if (pa && pb && pa !== pb) return pa - pb;
        if (pa && !pb) return -1;
        if (!pa && pb) return 1;
        return compareText(a.createdAt, b.createdAt) || collator.compare(a.name ?? "", b.name ?? "");
      });
    case "name":
      return copy.sort(byName);
    case "client": {
      const names = new Map(copy.map((p) => [p.id, lookups.clientName(p.clientId) ?? ""]));
      const clientRanks = textRanks(names.values(), collator.compare);
      return copy.sort((a, b) => {
        const ca = names.get(a.id)!;
        const cb = names.get(b.id)!;
        if (ca && !cb) return -1;
        if (!ca && cb) return 1;
        return (ca && cb ? clientRanks.get(ca)! - clientRanks.get(cb)! : 0) || byName(a, b);
      });
    }
    case "delivery": {
      const times = new Map(copy.map((p) => [p.id, deliveryTime(p.deliveryDateISO)]));
      return copy.sort((a, b) => {
        const ta = times.get(a.id)!;
        const tb = times.get(b.id)!;
        if (ta !== tb) return ta < tb ? -1 : 1;
        return byName(a, b);
      });
    }
  }
}

export function allowsReorder(sort: ProjectSort, statusFilter: StatusFilter, search: string): boolean {
  return sort === "display" && statusFilter === "all" && search.trim() === "";
}

// The active employees, plus the one the form names when that one is inactive, by display name.
export function assignableMembers(
  activeMembers: readonly Member[],
  assignedTo: string | null,
  lookups: ProjectLookups,
  localeTag: string,
): Member[] {
  const list = [...activeMembers];
  const assigned = lookups.member(assignedTo);
  if (assigned && assigned.isActive !== true && !list.some((m) => m.id === assigned.id)) list.push(assigned);
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  return list.sort((a, b) => collator.compare(memberDisplayName(a), memberDisplayName(b)));
}

// Up to ten earlier materials for the typed text: those that start with it first, then those
// that hold it elsewhere, each group in the locale's order.
export function materialSuggestions(
  index: readonly { text: string; folded: string }[],
  foldedQuery: string,
  localeTag: string,
): string[] {
  if (!foldedQuery) return [];
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  const starts: string[] = [];
  const contains: string[] = [];
  for (const entry of index) {
    const at = entry.folded.indexOf(foldedQuery);
    if (at === 0) starts.push(entry.text);
    else if (at > 0) contains.push(entry.text);
  }
  starts.sort(collator.compare);
  contains.sort(collator.compare);
  return [...starts, ...contains].slice(0, 10);
}
