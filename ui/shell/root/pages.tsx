// The pages of the route table.
export { TasksPage } from "../../views/tasks/TasksPage";
export { SettingsPage } from "../settings/SettingsPage";
export { ProjectsPage } from "../../views/projects/ProjectsPage";
export { ProjectDetailPage } from "../../views/projects/ProjectDetailPage";
export { HomePage } from "../../views/home/HomePage";
export { ClientsPage } from "../../views/clients/ClientsPage";
export { ClientDetailPage } from "../../views/clients/ClientDetailPage";
export { EmployeesPage } from "../../views/employees/EmployeesPage";
