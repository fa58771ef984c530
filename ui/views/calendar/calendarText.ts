import type { Locale } from "../../data/text/i18n";

const es = {
  eyebrow: "Calendario en vivo",
  noDeliveries: "Sin entregas este mes",
  weekdays: ["Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"],
  more: "mas",
  showLess: "Ver menos",
  status: "Estado",
  previous: "Mes anterior",
  next: "Mes siguiente",
  statusLabels: {
    pending: "Pendiente",
    in_progress: "En curso",
    paused: "Pausado",
    completed: "Completado",
    cancelled: "Cancelado",
  } as Record<string, string>,
};

const en: typeof es = {
  eyebrow: "Live calendar",
  noDeliveries: "No deliveries this month",
  weekdays: ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"],
  more: "more",
  showLess: "Show less",
  status: "Status",
  previous: "Previous month",
  next: "Next month",
  statusLabels: {
    pending: "Pending",
    in_progress: "In progress",
    paused: "Paused",
    completed: "Completed",
    cancelled: "Cancelled",
  },
};

export const calendarText = (locale: Locale) => (locale === "en" ? en : es);
