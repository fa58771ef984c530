import { PendingPage } from "./PendingPage";

// The pages of the route table. Each stands in with a plain page until its own view is built.
export const HomePage = () => <PendingPage title="Inicio" />;
export const ClientsPage = () => <PendingPage title="Clientes" />;
export const ClientDetailPage = () => <PendingPage title="Cliente" />;
export { TasksPage } from "../../views/tasks/TasksPage";
export const EmployeesPage = () => <PendingPage title="Empleados" />;
export { SettingsPage } from "../settings/SettingsPage";
export { ProjectsPage } from "../../views/projects/ProjectsPage";
export { ProjectDetailPage } from "../../views/projects/ProjectDetailPage";
