import type { Locale } from "../../data/text/i18n";

const es = {
  heading: "Inicio",
  clientsTitle: "Clientes",
  clientsDetail: "en cartera",
  projectsTitle: "Proyectos",
  projectsDetail: "en marcha",
  tasksTitle: "Tareas",
  tasksDetail: "pendientes",
  employeesTitle: "Empleados",
  employeesDetail: "activos",
  calendarTitle: "Calendario",
  calendarDetail: "entregas en 7 dias",
  attentionHeading: "Lo urgente",
  attentionDescription: "Prioridades activas y tareas que vencen ya para no perder el ritmo.",
  attentionItems: "elemento(s) a revisar",
  urgentHeading: "Proyectos urgentes",
  urgentDescription: "Urgente o alta prioridad que siguen activos.",
  clientUnresolved: "Cliente sin resolver",
  deliveryLabel: "Entrega",
  watchHeading: "Tareas a vigilar",
  watchDescription: "Vencidas o con fecha límite en los próximos 3 días.",
  endLabel: "Fin",
  calmHeading: "Todo bajo control",
  calmText: "No hay proyectos urgentes ni tareas vencidas ahora mismo. Buen momento para avanzar lo planificado.",
  priority: { urgent: "Urgente", high: "Alta" },
  projectStatus: { pending: "Pendiente", in_progress: "En curso", paused: "Pausado" },
  taskStatus: { pendiente: "Pendiente", en_curso: "En curso" },
  urgency: { overdue: "Vencida", upcoming: "Proxima" },
};

export type HomeTexts = typeof es;

const en: HomeTexts = {
  heading: "Home",
  clientsTitle: "Clients",
  clientsDetail: "in pipeline",
  projectsTitle: "Projects",
  projectsDetail: "in progress",
  tasksTitle: "Tasks",
  tasksDetail: "pending",
  employeesTitle: "Employees",
  employeesDetail: "active",
  calendarTitle: "Calendar",
  calendarDetail: "deliveries in 7 days",
  attentionHeading: "Needs attention",
  attentionDescription: "Active priorities and tasks that are due right now so the team keeps its pace.",
  attentionItems: "item(s) to review",
  urgentHeading: "Urgent projects",
  urgentDescription: "Urgent or high-priority projects that are still active.",
  clientUnresolved: "Client unresolved",
  deliveryLabel: "Delivery",
  watchHeading: "Tasks to watch",
  watchDescription: "Overdue tasks or tasks due within the next 3 days.",
  endLabel: "Due",
  calmHeading: "Everything is under control",
  calmText: "There are no urgent projects or overdue tasks right now. A good time to move planned work forward.",
  priority: { urgent: "Urgent", high: "High" },
  projectStatus: { pending: "Pending", in_progress: "In progress", paused: "Paused" },
  taskStatus: { pendiente: "Pending", en_curso: "In progress" },
  urgency: { overdue: "Overdue", upcoming: "Upcoming" },
};

export function homeTexts(locale: Locale): HomeTexts {
  return locale === "en" ? en : es;
}
