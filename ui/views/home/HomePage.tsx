import { CalendarDays } from "lucide-react";
import { useMemo, useState } from "react";
import { useApp } from "../../data/settings/appContext";
import { useClients, useMembers, useProjects, useTasks } from "../../data/workspace/hooks";
import { navIcons } from "../../data/text/navigation";
import { useStableList } from "../../shell/list/useStableList";
import { AttentionPanel } from "./AttentionPanel";
import { dashboardCounts, tasksToWatch, todayAtMidnight, urgentProjects } from "./dashboard";
import { homeTexts } from "./homeTexts";
import { MetricBubble, type MetricTile } from "./MetricBubble";

// Where each tile stands: one column on narrow windows, two from 640 px, and the twelve-column
// arrangement from 1280 px.
const placeOf = {
  clients: "max-w-[252px] md:max-w-[276px] justify-self-center xl:col-[1/4] xl:row-[1] xl:justify-self-start xl:self-start",
  projects: "max-w-[324px] md:max-w-[374px] justify-self-center sm:col-span-2 xl:col-[4/9] xl:row-[1/3] xl:self-center",
  tasks: "max-w-[182px] md:max-w-[198px] justify-self-center xl:col-[10/13] xl:row-[1] xl:self-start",
  employees: "max-w-[142px] md:max-w-[154px] justify-self-center xl:col-[1/3] xl:row-[2] xl:self-end",
  calendar: "max-w-[236px] md:max-w-[258px] justify-self-center sm:col-span-2 xl:col-[10/13] xl:row-[2] xl:self-end",
};

export function HomePage() {
  const { locale, localeTag, resolvedTheme, formatDate, formatNumber } = useApp();
  const texts = homeTexts(locale);
  const clients = useStableList(useClients().clients);
  const projects = useStableList(useProjects().projects);
  const tasks = useStableList(useTasks().tasks);
  const activeMembers = useStableList(useMembers().activeMembers);

  // Today is taken once per visit: left open past midnight, the page keeps its day.
  const [today] = useState(() => todayAtMidnight());

  const clientsById = useMemo(() => new Map(clients.map((client) => [client.id, client])), [clients]);
  const projectsById = useMemo(() => new Map(projects.map((project) => [project.id, project])), [projects]);
  const counts = useMemo(
    () => dashboardCounts({ clients, projects, tasks, activeMembers }, today),
    [clients, projects, tasks, activeMembers, today],
  );
  const urgent = useMemo(() => urgentProjects(projects, localeTag), [projects, localeTag]);
  const watch = useMemo(() => tasksToWatch(tasks, projectsById, today, localeTag), [tasks, projectsById, today, localeTag]);

  const tiles = useMemo<MetricTile[]>(
    () => [
      { key: "clients", title: texts.clientsTitle, value: formatNumber(counts.clients), detail: texts.clientsDetail, icon: navIcons.clients, href: "/clientes", size: "large", className: placeOf.clients },
      { key: "projects", title: texts.projectsTitle, value: formatNumber(counts.projects), detail: texts.projectsDetail, icon: navIcons.projects, href: "/proyectos", size: "hero", className: placeOf.projects },
      { key: "tasks", title: texts.tasksTitle, value: formatNumber(counts.tasks), detail: texts.tasksDetail, icon: navIcons.tasks, href: "/tareas", size: "medium", className: placeOf.tasks },
      { key: "employees", title: texts.employeesTitle, value: formatNumber(counts.employees), detail: texts.employeesDetail, icon: navIcons.members, href: "/empleados", size: "small", className: placeOf.employees },
      { key: "calendar", title: texts.calendarTitle, value: formatNumber(counts.calendar), detail: texts.calendarDetail, icon: CalendarDays, href: "/proyectos", size: "large", className: placeOf.calendar },
    ],
    [counts, texts, formatNumber],
  );

  return (
    <div className="app-page">
      <h1 className="app-page-title">{texts.heading}</h1>
      <section className="app-hero-panel overflow-hidden rounded-[36px] px-5 py-6 sm:px-6 sm:py-7 lg:px-8 lg:py-8">
        <div className="mx-auto grid max-w-[1080px] grid-cols-1 gap-4 sm:grid-cols-2 sm:gap-5 xl:grid-cols-12 xl:gap-3">
          {tiles.map((tile) => (
            <MetricBubble key={tile.key} metric={tile} resolvedTheme={resolvedTheme} />
          ))}
        </div>
      </section>
      <AttentionPanel
        texts={texts}
        urgent={urgent}
        watch={watch}
        clientsById={clientsById}
        formatDate={(value) => formatDate(value)}
        dark={resolvedTheme !== "light"}
      />
    </div>
  );
}
