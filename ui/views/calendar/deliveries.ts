import { normalizeColorHex } from "../../data/workspace/normalizers";
import type { Client, Project, ProjectStatus } from "../../data/workspace/types";
import { readDeliveryDate } from "./deliveryDate";

// One delivery of the printed month: the deliveries of a day in the order of the projects list.
export interface DeliveryPrintEntry {
  clientName: string;
  projectName: string;
  colorHex: string;
}

export type DeliveriesByDay = Map<number, DeliveryPrintEntry[]>;

// One chip of the on-screen calendar.
export interface DeliveryEntry {
  id: string;
  projectName: string;
  clientName: string;
  colorHex: string;
  status: ProjectStatus;
}

export function clientNamesById(clients: readonly Client[]): Map<string, string> {
  const names = new Map<string, string>();
  for (const client of clients) names.set(client.id, (client.name ?? "").trim() || "-");
  return names;
}

const projectLabel = (project: Project) => (project.name ?? "").trim() || "-";

export function groupDeliveriesByDay(
  projects: readonly Project[],
  clients: readonly Client[],
  year: number,
  month: number,
): DeliveriesByDay {
  const names = clientNamesById(clients);
  const byDay: DeliveriesByDay = new Map();
  for (const project of projects) {
    const delivery = readDeliveryDate(project.deliveryDateISO);
    if (!delivery || delivery.year !== year || delivery.month !== month) continue;
    const entry: DeliveryPrintEntry = {
      clientName: names.get(project.clientId) ?? "-",
      projectName: projectLabel(project),
      colorHex: project.colorHex,
    };
    const list = byDay.get(delivery.day);
    if (list) list.push(entry);
    else byDay.set(delivery.day, [entry]);
  }
  return byDay;
}

export function countDeliveries(byDay: DeliveriesByDay): number {
  let count = 0;
  for (const list of byDay.values()) count += list.length;
  return count;
}

// The on-screen lists by date text, each sorted by client and then project name at base
// strength; the sort is stable, so equal names keep the projects' order.
export function deliveriesByDate(
  projects: readonly Project[],
  clientNames: ReadonlyMap<string, string>,
  localeTag: string,
): Map<string, DeliveryEntry[]> {
  const byDate = new Map<string, DeliveryEntry[]>();
  for (const project of projects) {
    const delivery = readDeliveryDate(project.deliveryDateISO);
    if (!delivery) continue;
    const entry: DeliveryEntry = {
      id: project.id,
      projectName: projectLabel(project),
      clientName: clientNames.get(project.clientId) ?? "-",
      colorHex: normalizeColorHex(project.colorHex),
      status: project.status,
    };
    const list = byDate.get(delivery.iso);
    if (list) list.push(entry);
    else byDate.set(delivery.iso, [entry]);
  }
  const collator = new Intl.Collator(localeTag, { sensitivity: "base" });
  for (const list of byDate.values()) {
    list.sort((a, b) => collator.compare(a.clientName, b.clientName) || collator.compare(a.projectName, b.projectName));
  }
  return byDate;
}

export function calendarFileName(monthName: string, year: number): string {
  return `Calendar_${monthName}_${year}.pdf`
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/[^A-Za-z0-9_.-]+/g, "_");
}
