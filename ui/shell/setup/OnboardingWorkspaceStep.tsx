import { useEffect, useState } from "react";
import { FolderOpen, HardDrive, Link, LoaderCircle, type LucideIcon } from "lucide-react";
import { useApp } from "../../data/settings/appContext";
import {
  getDefaultWorkspacePath,
  pickWorkspaceOpenPath,
  pickWorkspaceSavePath,
  switchWorkspacePath,
} from "../../data/workspace/workspaceStore";
import { failureText } from "../settings/failureText";
import { toast } from "../toast/useToasts";
import { cn } from "../widgets/cn";

type WorkspaceAction = "default" | "custom" | "open";

const actionCards: readonly { action: WorkspaceAction; titleKey: string; helpKey: string; icon: LucideIcon }[] = [
  { action: "default", titleKey: "workspace.defaultAction", helpKey: "workspace.createHelp", icon: HardDrive },
  { action: "custom", titleKey: "workspace.customAction", helpKey: "workspace.createCustomHelp", icon: Link },
  { action: "open", titleKey: "workspace.openExisting", helpKey: "workspace.openHelp", icon: FolderOpen },
];

export function OnboardingWorkspaceStep() {
  const { t } = useApp();
  const [defaultPath, setDefaultPath] = useState("");
  const [running, setRunning] = useState<WorkspaceAction | null>(null);

  useEffect(() => {
    let live = true;
    getDefaultWorkspacePath().then(
      (path) => {
        if (live) setDefaultPath(path);
      },
      (error) => console.error(error),
    );
    return () => {
      live = false;
    };
  }, []);

  // A successful open moves the flow on by itself, through the workspace notification.
  const bodies: Record<WorkspaceAction, { run: () => Promise<void>; fallbackKey: string }> = {
    default: {
      run: async () => {
        const path = defaultPath || (await getDefaultWorkspacePath());
        await switchWorkspacePath(path, true);
      },
      fallbackKey: "workspace.error.create",
    },
    custom: {
      run: async () => {
        const path = await pickWorkspaceSavePath();
        if (path) await switchWorkspacePath(path, true);
      },
      fallbackKey: "workspace.error.create",
    },
    open: {
      run: async () => {
        const path = await pickWorkspaceOpenPath();
        if (path) await switchWorkspacePath(path, false);
      },
      fallbackKey: "workspace.error.open",
    },
  };

  const runAction = async (action: WorkspaceAction) => {
    setRunning(action);
    try {
      await bodies[action].run();
    } catch (error) {
      console.error(error);
      toast({
        title: t("workspace.title"),
        description: failureText(error, t(bodies[action].fallbackKey)),
        variant: "destructive",
      });
    } finally {
      setRunning(null);
    }
  };

  return (
    <div className="mx-auto flex max-w-md flex-col gap-8">
      <div className="text-center">
        <h1 className="text-3xl font-semibold sm:text-4xl">{t("onboarding.workspace.title")}</h1>
        <p className="mt-3 text-white/60">{t("onboarding.workspace.subtitle")}</p>
      </div>
      <div className="flex flex-col gap-3">
        {actionCards.map(({ action, titleKey, helpKey, icon: Icon }) => (
          <button
            key={action}
            type="button"
            data-action={action}
            disabled={running !== null}
            onClick={() => void runAction(action)}
            className={cn(
              "flex w-full items-center gap-4 rounded-2xl border border-white/10 bg-white/5 p-5 text-left transition-colors",
              "hover:border-white/20 hover:bg-white/[0.08] disabled:cursor-not-allowed disabled:opacity-50",
            )}
          >
            <span className="rounded-xl bg-white/10 p-3">
              {running === action ? <LoaderCircle className="size-5 animate-spin" /> : <Icon className="size-5" />}
            </span>
            <span className="min-w-0">
              <span className="block font-semibold">{t(titleKey)}</span>
              <span className="block text-sm text-white/55">{t(helpKey)}</span>
            </span>
          </button>
        ))}
      </div>
      {defaultPath && (
        <p className="break-all text-center text-xs text-white/30" data-testid="onboarding-default-path">
          {t("workspace.defaultPath")}: {defaultPath}
        </p>
      )}
    </div>
  );
}
