import { Navigate, Route, Routes } from "react-router";
import { NotFoundPage } from "./NotFoundPage";
import { SettingsPage } from "../shell/settings/SettingsPage";
import { ClientDetailPage } from "../views/clients/ClientDetailPage";
import { ClientsPage } from "../views/clients/ClientsPage";
import { EmployeesPage } from "../views/employees/EmployeesPage";
import { HomePage } from "../views/home/HomePage";
import { ProjectDetailPage } from "../views/projects/ProjectDetailPage";
import { ProjectsPage } from "../views/projects/ProjectsPage";
import { TasksPage } from "../views/tasks/TasksPage";

export function AppRoutes() {
  return (
    <Routes>
      <Route path="/" element={<HomePage />} />
      <Route path="/clientes" element={<ClientsPage />} />
      <Route path="/clientes/:id" element={<ClientDetailPage />} />
      <Route path="/proyectos" element={<ProjectsPage />} />
      <Route path="/proyectos/:id" element={<ProjectDetailPage />} />
      <Route path="/tareas" element={<TasksPage />} />
      <Route path="/empleados" element={<EmployeesPage />} />
      <Route path="/miembros" element={<Navigate to="/empleados" replace />} />
      <Route path="/ajustes" element={<SettingsPage />} />
      <Route path="*" element={<NotFoundPage />} />
    </Routes>
  );
}
