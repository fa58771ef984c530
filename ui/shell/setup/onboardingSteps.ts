export const onboardingSteps = ["workspace", "company"] as const;

export type OnboardingStep = (typeof onboardingSteps)[number];

const stepLabels: Record<string, Record<OnboardingStep, string>> = {
  es: { workspace: "Espacio de trabajo", company: "Empresa" },
  en: { workspace: "Workspace", company: "Company" },
};

export function onboardingStepLabel(step: OnboardingStep, locale: string): string {
  return (Object.hasOwn(stepLabels, locale) ? stepLabels[locale] : stepLabels.es)[step];
}

// The data-file step while no data file is open; the company step once one is.
export function currentOnboardingStep(snapshot: { status?: string | null } | null | undefined): OnboardingStep {
  return snapshot?.status === "ok" ? "company" : "workspace";
}

export type StepState = "done" | "current" | "later";

export function stepState(step: OnboardingStep, current: OnboardingStep): StepState {
  const position = onboardingSteps.indexOf(step);
  const currentPosition = onboardingSteps.indexOf(current);
  return position < currentPosition ? "done" : position === currentPosition ? "current" : "later";
}
