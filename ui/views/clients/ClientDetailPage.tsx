import { ArrowLeft, Plus } from "lucide-react";
import { useNavigate, useParams } from "react-router";
import { useApp } from "../../data/settings/appContext";
import { formatDisplayDate } from "../../data/text/format";
import { navIcons } from "../../data/text/navigation";
import { getClient, listByClient } from "../../data/workspace/operations";
import { Button } from "../../shell/widgets/button";
import { clientFacts, sortClientProjects } from "./clientList";

const headerCell = "px-4 py-3 text-left text-xs font-semibold uppercase tracking-[0.18em] text-muted-foreground";

// The sheet only reads, and its texts are Spanish in both interface languages; only the dates
// follow the interface locale.
export function ClientDetailPage() {
  // Read for its language alone: the dates follow it.
  useApp();
  const { id } = useParams();
  const navigate = useNavigate();
  const client = id ? getClient(id) : undefined;

  if (!client) {
    return (
      <div className="app-page py-20 text-center text-muted-foreground">
        <p>Cliente no encontrado.</p>
        <Button variant="link" onClick={() => navigate("/clientes")}>
          Volver a Clientes
        </Button>
      </div>
    );
  }

  const projects = sortClientProjects(listByClient(client.id));
  const facts = clientFacts(client);
  const ProjectsIcon = navIcons.projects;

  return (
    <div className="app-page">
      <div>
        <Button variant="ghost" className="h-10 rounded-2xl" onClick={() => navigate("/clientes")}>
          <ArrowLeft />
          Clientes
        </Button>
      </div>
      <section className="app-panel p-5 sm:p-6">
        <h1 className="text-2xl font-bold">{client.name}</h1>
        {facts.length > 0 ? (
          <div className="mt-4 grid grid-cols-2 gap-3 md:grid-cols-3">
            {facts.map((fact) => (
              <div key={fact.label} className="rounded-[22px] border bg-muted/20 px-4 py-3">
                <p className="text-xs uppercase tracking-[0.16em] text-muted-foreground">{fact.label}</p>
                <p className="mt-1 break-words text-sm">{fact.value}</p>
              </div>
            ))}
          </div>
        ) : null}
        {client.notes ? <p className="mt-4 text-sm text-muted-foreground">{client.notes}</p> : null}
      </section>
      <section className="app-panel p-5 sm:p-6">
        <div className="mb-4 flex flex-wrap items-center justify-between gap-3">
          <h2 className="text-lg font-semibold">Proyectos ({projects.length})</h2>
          <Button className="h-10" onClick={() => navigate(`/proyectos?clientId=${encodeURIComponent(client.id)}`)}>
            <Plus />
            Nuevo Proyecto
          </Button>
        </div>
        {projects.length === 0 ? (
          <div className="rounded-[22px] border border-dashed bg-muted/20 py-10 text-center text-sm text-muted-foreground">
            <ProjectsIcon className="mx-auto mb-3 h-12 w-12 opacity-20" />
            <p>Este cliente no tiene proyectos aun.</p>
          </div>
        ) : (
          <div className="app-table-panel">
            <table className="w-full border-collapse text-sm">
              <thead className="bg-muted/25">
                <tr className="border-b">
                  <th className={headerCell}>Nombre</th>
                  <th className={headerCell}>Inicio</th>
                  <th className={headerCell}>Entrega</th>
                </tr>
              </thead>
              <tbody>
                {projects.map((project) => (
                  <tr
                    key={project.id}
                    className="cursor-pointer border-b transition-colors duration-200 last:border-b-0 hover:bg-muted/30"
                    onClick={() => navigate(`/proyectos/${project.id}`)}
                  >
                    <td className="px-4 py-3 font-medium">{project.name}</td>
                    <td className="px-4 py-3 text-muted-foreground">{formatDisplayDate(project.startDateISO)}</td>
                    <td className="px-4 py-3 text-muted-foreground">{formatDisplayDate(project.deliveryDateISO)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
      </section>
    </div>
  );
}
