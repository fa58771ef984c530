import { useEffect, useState } from "react";
import { FilePlus, FileSearch, FolderOpen } from "lucide-react";
import { loadSettings, savePartialSettings, type AppSettings } from "../../data/settings/settings";
import {
  createBackupNow,
  pickBackupFile,
  pickBackupFolder,
  restoreBackup,
  snapshotErrorMessage,
} from "../../data/workspace/workspaceStore";
import { LoadingIndicator } from "../loading/LoadingIndicator";
import { toast } from "../toast/useToasts";
import { Button } from "../widgets/button";
import { Input } from "../widgets/input";
import { failureText } from "./failureText";
import { formatBackupTime } from "./formatBackupTime";
import { InfoBox, SectionPanel } from "./SectionPanel";
import { useDelayedFlag } from "./useDelayedFlag";

export function BackupsSection() {
  const [settings, setSettings] = useState<AppSettings | null>(null);
  const [loaded, setLoaded] = useState(false);
  const [busy, setBusy] = useState(false);
  const showIndicator = useDelayedFlag(busy);

  useEffect(() => {
    let live = true;
    loadSettings()
      .then((loadedSettings) => {
        if (live) setSettings(loadedSettings);
      })
      .catch((error) => console.error(error))
      .finally(() => {
        if (live) setLoaded(true);
      });
    return () => {
      live = false;
    };
  }, []);

  const run = async (action: () => Promise<void>, fallback: string) => {
    setBusy(true);
    try {
      await action();
    } catch (error) {
      console.error(error);
      toast({ title: "Error", description: failureText(error, fallback), variant: "destructive" });
    } finally {
      setBusy(false);
    }
  };

  const chooseFolder = () =>
    run(async () => {
      const folder = await pickBackupFolder();
      if (!folder) return;
      setSettings(await savePartialSettings({ backup_folder: folder }));
      toast({ title: "Carpeta guardada", description: folder });
    }, "No se pudo seleccionar la carpeta");

  const backupNow = () =>
    run(async () => {
      const info = await createBackupNow();
      setSettings(await loadSettings());
      toast({ title: "Copia creada", description: info.path });
    }, "No se pudo crear la copia de seguridad");

  // The core reports a restore that could not reopen the file inside the snapshot; that is
  // a failure, not "Copia restaurada".
  const restore = () =>
    run(async () => {
      const path = await pickBackupFile();
      if (!path) return;
      const answer = await restoreBackup(path);
      if (answer.status !== "ok") throw new Error(snapshotErrorMessage(answer));
      setSettings(await loadSettings());
      toast({ title: "Copia restaurada", description: path });
    }, "No se pudo restaurar la copia");

  const folder = settings?.backup_folder || "Carpeta de datos de Tessel";

  return (
    <SectionPanel icon={FolderOpen} title="Copias de seguridad" subtitle="Backup manual, restauración y respaldo automático diario">
      <div className="flex flex-col gap-2">
        <label htmlFor="backup-folder" className="text-sm font-medium">Carpeta de backups</label>
        <div className="flex gap-2">
          <Input id="backup-folder" readOnly value={folder} title={folder} className="truncate font-mono text-xs" />
          <Button variant="outline" onClick={chooseFolder} disabled={!loaded || busy}>
            <FolderOpen />
            Seleccionar carpeta...
          </Button>
        </div>
        <p className="text-xs text-muted-foreground">Si no configuras una carpeta, las copias se guardan junto a los datos de Tessel.</p>
      </div>
      <InfoBox className="flex flex-col gap-2 p-4 text-sm">
        <p>
          <span className="text-muted-foreground">Último backup automático:</span>{" "}
          <span data-testid="last-auto-backup">{formatBackupTime(settings?.last_auto_backup_at)}</span>
        </p>
        <p className="text-xs text-muted-foreground">
          Al arrancar la app se crea una copia silenciosa si han pasado más de 24 horas desde la última automática.
        </p>
      </InfoBox>
      {showIndicator ? (
        <div className="py-4">
          <LoadingIndicator />
        </div>
      ) : (
        <div className="flex flex-wrap gap-2">
          <Button variant="outline" onClick={backupNow} disabled={busy}>
            <FilePlus />
            Hacer copia ahora
          </Button>
          <Button variant="outline" onClick={restore} disabled={busy}>
            <FileSearch />
            Restaurar copia
          </Button>
        </div>
      )}
    </SectionPanel>
  );
}
