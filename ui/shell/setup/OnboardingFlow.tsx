import { useEffect, useState } from "react";
import { isOnboardingCompleted, subscribeSettings } from "../../data/settings/settings";
import type { WorkspaceSnapshot } from "../../data/workspace/types";
import { getLastSnapshot, subscribeWorkspace } from "../../data/workspace/workspaceStore";
import { OnboardingCompanyStep } from "./OnboardingCompanyStep";
import { OnboardingShell } from "./OnboardingShell";
import { OnboardingWorkspaceStep } from "./OnboardingWorkspaceStep";
import { currentOnboardingStep } from "./onboardingSteps";

// The first run: a data file first, then the company. The steps follow the workspace
// store and the stored flag, so a restart re-enters at the step those give.
export function OnboardingFlow({ onComplete }: { onComplete: () => void }) {
  const [snapshot, setSnapshot] = useState<WorkspaceSnapshot | null>(getLastSnapshot);
  const [completed, setCompleted] = useState(isOnboardingCompleted);

  useEffect(() => subscribeWorkspace(() => setSnapshot(getLastSnapshot())), []);
  useEffect(
    () =>
      subscribeSettings((settings) => {
        if (settings.onboarding_completed === true) setCompleted(true);
      }),
    [],
  );

  // Someone who finished the first run before, but whose file failed to open at this
  // start, leaves as soon as a data file opens.
  useEffect(() => {
    if (completed && snapshot?.status === "ok") onComplete();
  }, [completed, snapshot, onComplete]);

  const step = currentOnboardingStep(snapshot);
  return (
    <OnboardingShell currentStep={step}>
      {step === "workspace" ? <OnboardingWorkspaceStep /> : <OnboardingCompanyStep onComplete={onComplete} />}
    </OnboardingShell>
  );
}
