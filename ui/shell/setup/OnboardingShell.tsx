import type { ReactNode } from "react";
import { CircleCheck } from "lucide-react";
import { useApp } from "../../data/settings/appContext";
import { cn } from "../widgets/cn";
import { onboardingStepLabel, onboardingSteps, stepState, type OnboardingStep } from "./onboardingSteps";

// The first run is always drawn dark, whatever theme the settings hold.
const backdrop =
  "radial-gradient(circle at 20% 18%, rgba(59,130,246,0.14), transparent 32%), radial-gradient(circle at 80% 78%, rgba(234,179,8,0.08), transparent 28%), #09090b";

export function OnboardingShell({ currentStep, children }: { currentStep: OnboardingStep; children: ReactNode }) {
  const { t, locale } = useApp();
  const position = onboardingSteps.indexOf(currentStep) + 1;
  return (
    <div className="min-h-[calc(100vh-38px)] text-white" style={{ background: backdrop }} data-testid="onboarding">
      <div className="mx-auto flex max-w-3xl flex-col px-6 py-10 lg:px-10">
        <div className="flex items-center justify-between">
          <span className="rounded-full border border-white/15 px-3 py-1 text-sm font-medium">{t("app.name")}</span>
          <span className="text-sm text-white/50" data-testid="onboarding-step">
            {t("onboarding.step", { current: position, total: onboardingSteps.length })}
          </span>
        </div>
        <ol className="mt-8 flex gap-2">
          {onboardingSteps.map((step) => {
            const state = stepState(step, currentStep);
            return (
              <li key={step} className="flex-1" data-step={step} data-state={state}>
                <div
                  className={cn(
                    "h-1.5 rounded-full transition-colors duration-500",
                    state === "done" ? "bg-emerald-400" : state === "current" ? "bg-white" : "bg-white/15",
                  )}
                />
                <p
                  className={cn(
                    "mt-2 flex items-center gap-1 text-xs font-medium",
                    state === "done" ? "text-emerald-400" : state === "current" ? "text-white/80" : "text-white/30",
                  )}
                >
                  {state === "done" && <CircleCheck className="size-3.5" />}
                  {onboardingStepLabel(step, locale)}
                </p>
              </li>
            );
          })}
        </ol>
        <div className="mt-10 flex-1">{children}</div>
      </div>
    </div>
  );
}
