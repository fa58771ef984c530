import type { Client, Project } from "../../data/workspace/types";

// The clients page folds its own way: unlike the shared folding it keeps runs of white space inside
// the text, so a search with two spaces only finds a field with two spaces there.
export function foldClientSearch(text: string): string {
  return (text ?? "").trim().toLowerCase().normalize("NFD").replace(/[\u0300-\u036f]/g, "");
}

const byCreation = (a: { createdAt: string }, b: { createdAt: string }) =>
  a.createdAt < b.createdAt ? -1 : a.createdAt > b.createdAt ? 1 : 0;

export function sortClients(clients: readonly Client[], localeTag: string): Client[] {
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  return [...clients].sort((a, b) => collator.compare(a.name ?? "", b.name ?? "") || byCreation(a, b));
}

const searchedFields = ["name", "contactPerson", "phone", "email", "cifNif"] as const;

export function filterClients(sorted: readonly Client[], search: string): readonly Client[] {
  const query = foldClientSearch(search);
  if (!query) return sorted;
  return sorted.filter((client) => searchedFields.some((field) => foldClientSearch(client[field] ?? "").includes(query)));
}

// The sheet lists the projects by name in Spanish whatever the interface language; equal names go by
// creation, and a stable sort keeps the manual order of what is still equal.
const spanish = new Intl.Collator("es", { sensitivity: "base" });
export function sortClientProjects(projects: readonly Project[]): Project[] {
  return [...projects].sort((a, b) => spanish.compare(a.name ?? "", b.name ?? "") || byCreation(a, b));
}

export interface FactCard {
  label: string;
  value: string;
}

export function clientFacts(client: Client): FactCard[] {
  const facts: [string, string][] = [
    ["Contacto", client.contactPerson],
    ["Teléfono", client.phone],
    ["Email", client.email],
    ["CIF/NIF", client.cifNif],
    ["Dirección", client.address],
  ];
  return facts.filter(([, value]) => (value ?? "").trim() !== "").map(([label, value]) => ({ label, value }));
}
