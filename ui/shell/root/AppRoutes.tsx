import { Navigate, Route, Routes } from "react-router";
import { NotFoundPage } from "./NotFoundPage";
import {
  ClientDetailPage,
  ClientsPage,
  EmployeesPage,
  HomePage,
  ProjectDetailPage,
  ProjectsPage,
  SettingsPage,
  TasksPage,
} from "./pages";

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
