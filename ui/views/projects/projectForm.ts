import type { Priority, Project, ProjectStatus } from "../../data/workspace/types";

export interface ProjectFormValues {
  clientId: string;
  displayOrder: number;
  name: string;
  scaleModel: string;
  dimensions: string;
  materials: string;
  priority: Priority | null;
  status: ProjectStatus;
  assignedTo: string | null;
  colorHex: string;
  startDateISO: string;
  deliveryDateISO: string;
  notes: string;
}

export const projectStatuses: readonly ProjectStatus[] = ["pending", "in_progress", "paused", "completed", "cancelled"];

export function emptyProjectForm(clientId = ""): ProjectFormValues {
  return {
    clientId,
    displayOrder: 0,
    name: "",
    scaleModel: "",
    dimensions: "",
    materials: "",
    priority: null,
    status: "pending",
    assignedTo: null,
    colorHex: "#3B82F6",
    startDateISO: "",
    deliveryDateISO: "",
    notes: "",
  };
}

// Colours chosen on the project pages are kept in upper case: #RRGGBB as it is, #RGB doubled,
// anything else the default blue.
export function normalizeHexColor(value: string | null | undefined): string {
  const text = (value ?? "").trim();
  if (/^#[0-9a-fA-F]{6}$/.test(text)) return text.toUpperCase();
  if (/^#[0-9a-fA-F]{3}$/.test(text)) {
    const [r, g, b] = text.slice(1);
    return `#${r}${r}${g}${g}${b}${b}`.toUpperCase();
  }
  return "#3B82F6";
}

export function formFromProject(project: Project): ProjectFormValues {
  return {
    clientId: project.clientId,
    displayOrder: project.displayOrder,
    name: project.name,
    scaleModel: project.scaleModel,
    dimensions: project.dimensions,
    materials: project.materials,
    priority: project.priority ?? null,
    status: project.status,
    assignedTo: project.assignedTo,
    colorHex: normalizeHexColor(project.colorHex),
    startDateISO: project.startDateISO,
    deliveryDateISO: project.deliveryDateISO,
    notes: project.notes,
  };
}

export function isFormComplete(form: ProjectFormValues): boolean {
  return form.name.trim() !== "" && form.clientId !== "";
}
