import { useEffect, useState } from "react";
import { Cog, Copy, FilePlus, FileSearch, FolderOpen, RefreshCw } from "lucide-react";
import {
  getLastSnapshot,
  openWorkspaceFolder,
  pickWorkspaceOpenPath,
  pickWorkspaceSavePath,
  refreshWorkspaceSnapshot,
  subscribeWorkspace,
  switchWorkspacePath,
} from "../../data/workspace/workspaceStore";
import type { WorkspaceSnapshot } from "../../data/workspace/types";
import { toast } from "../toast/useToasts";
import { Badge } from "../widgets/badge";
import { Button } from "../widgets/button";
import { Input } from "../widgets/input";
import { cn } from "../widgets/cn";
import { copyText } from "./copyText";
import { InfoBox, SectionPanel } from "./SectionPanel";
import {
  badgeFor,
  describeWorkspaceStatus,
  lockPathFor,
  snapshotPath,
  snapshotStatus,
  statusActionsFor,
  switchFailureText,
  workspaceStatusBadgeStyle,
  type StatusAction,
} from "./workspaceStatus";

const failToast = (description: string) => toast({ title: "Error", description, variant: "destructive" });

export function WorkspaceSection() {
  const [snapshot, setSnapshot] = useState<WorkspaceSnapshot | null>(getLastSnapshot);
  const [busy, setBusy] = useState(false);

  useEffect(() => {
    const unsubscribe = subscribeWorkspace(() => setSnapshot(getLastSnapshot()));
    let live = true;
    refreshWorkspaceSnapshot().then(
      (answer) => {
        if (live) setSnapshot(answer);
      },
      (error) => console.error(error),
    );
    return () => {
      live = false;
      unsubscribe();
    };
  }, []);

  const refresh = async () => {
    setBusy(true);
    try {
      setSnapshot(await refreshWorkspaceSnapshot());
      toast({ title: "Estado actualizado" });
    } catch (error) {
      console.error(error);
      failToast("No se pudo refrescar el estado.");
    } finally {
      setBusy(false);
    }
  };

  // Opens or creates the chosen file. A status other than ok arrives as a rejection after
  // the store has made that answer its last snapshot, so the section shows the failure too.
  const chooseFile = async (creating: boolean) => {
    setBusy(true);
    try {
      const path = creating ? await pickWorkspaceSavePath() : await pickWorkspaceOpenPath();
      if (!path) return;
      const before = getLastSnapshot();
      try {
        setSnapshot(await switchWorkspacePath(path, creating));
        toast({ title: creating ? "Archivo creado" : "Archivo seleccionado", description: "Datos cargados" });
      } catch (error) {
        const answer = getLastSnapshot();
        // The store adopts the core's answer before it rejects a failed open; a rejection
        // without a new snapshot means the core never answered.
        if (!answer || answer === before) throw error;
        console.error(error);
        setSnapshot(answer);
        failToast(switchFailureText(answer));
      }
    } catch (error) {
      console.error(error);
      failToast(creating ? "No se pudo crear el archivo de datos." : "No se pudo seleccionar el archivo.");
    } finally {
      setBusy(false);
    }
  };

  const openFolder = async () => {
    try {
      await openWorkspaceFolder();
    } catch (error) {
      console.error(error);
      failToast("No se pudo abrir la carpeta del archivo de datos.");
    }
  };

  const copyPath = async () => {
    try {
      await copyText(path);
      toast({ title: "Ruta copiada" });
    } catch (error) {
      console.error(error);
      failToast("No se pudo copiar la ruta.");
    }
  };

  const path = snapshotPath(snapshot);
  const status = snapshotStatus(snapshot);
  const badge = badgeFor(status);

  const statusButton = (action: StatusAction) => {
    const props = { variant: "outline" as const, disabled: busy, key: action };
    switch (action) {
      case "refresh":
        return <Button {...props} onClick={refresh}>Reintentar</Button>;
      case "openOther":
        return <Button {...props} onClick={() => chooseFile(false)}>Seleccionar otro archivo...</Button>;
      case "openFolder":
        return <Button {...props} onClick={openFolder}>Abrir carpeta</Button>;
      case "create":
        return <Button {...props} onClick={() => chooseFile(true)}>Crear archivo nuevo...</Button>;
    }
  };

  return (
    <SectionPanel
      icon={Cog}
      title="Espacio de trabajo"
      subtitle="Ubicación de los datos"
      action={
        <Button variant="ghost" size="sm" onClick={refresh} disabled={busy} aria-label="Actualizar estado" title="Actualizar estado">
          <RefreshCw className={cn(busy && "animate-spin")} />
        </Button>
      }
    >
      <div className="flex flex-col gap-2">
        <label htmlFor="workspace-path" className="text-sm font-medium">Archivo de datos</label>
        <div className="flex gap-2">
          <Input id="workspace-path" readOnly value={path} title={path} className="truncate font-mono text-xs" />
          <Button variant="outline" onClick={copyPath} disabled={busy || path === ""}>
            <Copy />
            Copiar ruta
          </Button>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" onClick={() => chooseFile(false)} disabled={busy}>
            <FileSearch />
            Seleccionar archivo...
          </Button>
          <Button variant="outline" onClick={() => chooseFile(true)} disabled={busy}>
            <FilePlus />
            Crear archivo nuevo...
          </Button>
          <Button variant="outline" onClick={openFolder} disabled={busy}>
            <FolderOpen />
            Abrir carpeta
          </Button>
        </div>
      </div>
      <div className="flex flex-col gap-2">
        <span className="text-sm font-medium">Estado</span>
        <div>
          <Badge variant="outline" className={cn("text-sm", workspaceStatusBadgeStyle[badge.tone])} data-testid="workspace-status">
            {badge.text}
          </Badge>
        </div>
        <p className="text-sm text-muted-foreground" data-testid="workspace-description">{describeWorkspaceStatus(snapshot)}</p>
        {status === "ok" && (
          <InfoBox className="p-3 font-mono text-xs">
            <p>Archivo: {path || "-"}</p>
            <p>Lock: {lockPathFor(path)}</p>
          </InfoBox>
        )}
        {statusActionsFor(snapshot).length > 0 && (
          <div className="flex flex-wrap gap-2">{statusActionsFor(snapshot).map(statusButton)}</div>
        )}
      </div>
    </SectionPanel>
  );
}
