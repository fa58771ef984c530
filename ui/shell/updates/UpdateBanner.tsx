import { CloudDownload, LoaderCircle, Rocket } from "lucide-react";
import { useApp } from "../../data/settings/appContext";
import { Button } from "../widgets/button";
import { formatBytes, installUpdateNow, type UpdateState } from "./updateState";

// The strip above the pages while a newer version is known. Its texts are Spanish in both
// interface languages, but for the reason why this program cannot install the release, which
// follows the interface's language.
export function UpdateBanner({ updater }: { updater: UpdateState }) {
  const { t } = useApp();
  if (updater.installBlocked) {
    return (
      <div
        data-testid="update-banner"
        className="flex w-full flex-col gap-2 border-b border-sky-500/20 bg-sky-500/10 px-6 py-3 text-sm text-sky-50"
      >
        <div className="flex items-center gap-2">
          <CloudDownload className="size-4" />
          <strong>Nueva versión disponible.</strong>
        </div>
        <div data-testid="update-blocked" className="pl-6 text-xs opacity-80">
          {t(`updates.blocked.${updater.installBlocked}`)}
        </div>
      </div>
    );
  }
  const installing = updater.status === "installing";
  const showProgress = updater.progressVisible && updater.status === "downloading";
  const sizes =
    updater.totalBytes !== null && updater.totalBytes > 0
      ? `${formatBytes(updater.downloadedBytes)} / ${formatBytes(updater.totalBytes)}`
      : "Descargando actualización en segundo plano...";

  return (
    <div
      data-testid="update-banner"
      data-status={updater.status}
      className="flex w-full flex-col gap-3 border-b border-sky-500/20 bg-sky-500/10 px-6 py-3 text-sm text-sky-50 lg:flex-row lg:items-center lg:justify-between"
    >
      <div className="flex flex-col gap-2">
        <div className="flex items-center gap-2">
          <CloudDownload className="size-4" />
          <span>
            <strong>Nueva versión disponible.</strong> Se instalará al cerrar la app.
          </span>
        </div>
        {showProgress ? (
          <div className="flex flex-col gap-1 pl-6 text-xs opacity-80">
            {typeof updater.progressPercent === "number" ? (
              <>
                <div className="h-2 w-full overflow-hidden rounded-full bg-sky-900/30">
                  <div className="h-full bg-sky-400" style={{ width: `${updater.progressPercent}%` }} />
                </div>
                <span>
                  Descargando actualización... {updater.progressPercent}% · {sizes}
                </span>
              </>
            ) : (
              <>
                <div className="h-2 w-full overflow-hidden rounded-full bg-sky-900/30">
                  <div className="h-full w-1/3 animate-pulse bg-sky-400" />
                </div>
                <span>{sizes}</span>
              </>
            )}
          </div>
        ) : null}
        {updater.errorMessage ? <div className="pl-6 text-xs text-rose-200">{updater.errorMessage}</div> : null}
      </div>
      <Button
        size="sm"
        variant="outline"
        className="border-sky-400/40 text-sky-100 hover:bg-sky-500/20"
        disabled={installing}
        onClick={() => {
          installUpdateNow().catch(() => undefined);
        }}
      >
        {installing ? <LoaderCircle className="size-4 animate-spin" /> : <Rocket className="size-4" />}
        {installing ? "Instalando..." : "Instalar ahora"}
      </Button>
    </div>
  );
}
