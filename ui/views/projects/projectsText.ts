import type { Locale } from "../../data/text/i18n";

const pageEs = {
  title: "Proyectos",
  newLabel: "Nuevo",
  searchPlaceholder: "Buscar proyecto...",
  emptyTitle: "No hay proyectos todavía",
  emptyAction: "Añadir primer proyecto",
  listView: "Lista",
  calendarView: "Calendario",
  allStatuses: "Todos los estados",
  manualOrder: "Orden manual",
  projectAZ: "Proyecto (A-Z)",
  clientAZ: "Cliente (A-Z)",
  nearestDelivery: "Entrega más próxima primero",
  deleteTitle: (name: string) => `Eliminar proyecto "${name}"?`,
  deleteDesc: "Esta acción es irreversible.",
  deleteCascade: "Se eliminarán {count} tarea(s) asociada(s).",
  requiredError: "Nombre y cliente son obligatorios.",
  createError: "No se pudo crear el proyecto.",
  updateError: "No se pudo actualizar el proyecto.",
  deleteError: "No se pudo eliminar el proyecto.",
  bulkFailed: "No se pudieron eliminar {count} proyecto(s).",
  reorderError: "No se pudo guardar el nuevo orden de proyectos.",
  created: "Proyecto creado",
  updated: "Proyecto actualizado",
  deleted: "Proyecto eliminado",
  deletedDesc: "Se eliminaron {count} tarea(s) asociada(s).",
  noResponsible: "Sin asignar",
  inactiveSuffix: " (inactivo)",
  pending: "Pendiente",
  inProgress: "En curso",
  paused: "Pausado",
  completed: "Completado",
  cancelled: "Cancelado",
};

export type ProjectsPageText = typeof pageEs;

const pageEn: ProjectsPageText = {
  title: "Projects",
  newLabel: "New",
  searchPlaceholder: "Search project...",
  emptyTitle: "There are no projects yet",
  emptyAction: "Add first project",
  listView: "List",
  calendarView: "Calendar",
  allStatuses: "All statuses",
  manualOrder: "Manual order",
  projectAZ: "Project (A-Z)",
  clientAZ: "Client (A-Z)",
  nearestDelivery: "Nearest delivery first",
  deleteTitle: (name: string) => `Delete project "${name}"?`,
  deleteDesc: "This action cannot be undone.",
  deleteCascade: "{count} related task(s) will also be removed.",
  requiredError: "Name and client are required.",
  createError: "The project could not be created.",
  updateError: "The project could not be updated.",
  deleteError: "The project could not be deleted.",
  bulkFailed: "{count} project(s) could not be deleted.",
  reorderError: "The new project order could not be saved.",
  created: "Project created",
  updated: "Project updated",
  deleted: "Project deleted",
  deletedDesc: "{count} related task(s) were removed.",
  noResponsible: "Unassigned",
  inactiveSuffix: " (inactive)",
  pending: "Pending",
  inProgress: "In progress",
  paused: "Paused",
  completed: "Completed",
  cancelled: "Cancelled",
};

export const projectsPageText = (locale: Locale): ProjectsPageText => (locale === "en" ? pageEn : pageEs);

const dialogEs = {
  titleEdit: "Editar proyecto",
  titleNew: "Nuevo proyecto",
  name: "Nombre *",
  client: "Cliente *",
  scale: "Escala maqueta",
  dimensions: "Dimensiones",
  materials: "Materiales",
  priority: "Prioridad",
  status: "Estado",
  responsible: "Responsable",
  color: "Color del proyecto",
  startDate: "Fecha inicio",
  deliveryDate: "Fecha entrega",
  notes: "Notas",
  noPriority: "Sin prioridad",
  unassigned: "Sin asignar",
  selectClient: "Seleccionar cliente",
  selectDate: "Seleccionar fecha",
  urgent: "Urgente",
  high: "Alta",
  normal: "Normal",
  pending: "Pendiente",
  inProgress: "En curso",
  paused: "Pausado",
  completed: "Completado",
  cancelled: "Cancelado",
  inactiveSuffix: " (inactivo)",
};

export type ProjectDialogText = typeof dialogEs;

const dialogEn: ProjectDialogText = {
  titleEdit: "Edit project",
  titleNew: "New project",
  name: "Name *",
  client: "Client *",
  scale: "Scale model",
  dimensions: "Dimensions",
  materials: "Materials",
  priority: "Priority",
  status: "Status",
  responsible: "Responsible",
  color: "Project color",
  startDate: "Start date",
  deliveryDate: "Delivery date",
  notes: "Notes",
  noPriority: "No priority",
  unassigned: "Unassigned",
  selectClient: "Select client",
  selectDate: "Select date",
  urgent: "Urgent",
  high: "High",
  normal: "Normal",
  pending: "Pending",
  inProgress: "In progress",
  paused: "Paused",
  completed: "Completed",
  cancelled: "Cancelled",
  inactiveSuffix: " (inactive)",
};

export const projectDialogText = (locale: Locale): ProjectDialogText => (locale === "en" ? dialogEn : dialogEs);

const tableEs = {
  project: "Proyecto",
  client: "Cliente",
  responsible: "Responsable",
  start: "Inicio",
  delivery: "Entrega",
  status: "Estado",
  statusLabels: {
    pending: "Pendiente",
    in_progress: "En curso",
    paused: "Pausado",
    completed: "Finalizada",
    cancelled: "Cancelado",
  },
  empty: "-",
  reorder: "Reordenar proyecto {name}",
};

export type ProjectTableText = typeof tableEs & { edit: string; delete: string };

const tableEn: typeof tableEs = {
  project: "Project",
  client: "Client",
  responsible: "Responsible",
  start: "Start",
  delivery: "Delivery",
  status: "Status",
  statusLabels: {
    pending: "Pending",
    in_progress: "In progress",
    paused: "Paused",
    completed: "Completed",
    cancelled: "Cancelled",
  },
  empty: "-",
  reorder: "Reorder project {name}",
};

export const projectTableText = (locale: Locale, t: (key: string) => string): ProjectTableText => ({
  ...(locale === "en" ? tableEn : tableEs),
  edit: t("common.edit"),
  delete: t("common.delete"),
});

// The status families shared by the table's and the sheet's badges. A coloured family draws its
// border at 30 % and its fill at 12 % of the family colour.
export const statusBadgeClasses: Record<string, string> = {
  neutral: "border-border/70 bg-muted/60 text-muted-foreground",
  secondary: "border-transparent bg-secondary text-secondary-foreground",
  blue: "border-[#3B82F6]/30 bg-[#3B82F6]/12 text-[#1D4ED8] dark:text-[#BFDBFE]",
  amber: "border-[#F59E0B]/30 bg-[#F59E0B]/12 text-[#B45309] dark:text-[#FDE68A]",
  emerald: "border-[#10B981]/30 bg-[#10B981]/12 text-[#047857] dark:text-[#A7F3D0]",
  red: "border-[#EF4444]/30 bg-[#EF4444]/12 text-[#B91C1C] dark:text-[#FECACA]",
};

export const projectStatusFamily: Record<string, string> = {
  pending: "neutral",
  in_progress: "blue",
  paused: "amber",
  completed: "emerald",
  cancelled: "red",
};
