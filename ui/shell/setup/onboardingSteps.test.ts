import { describe, expect, it } from "vitest";
import { currentOnboardingStep, onboardingStepLabel, stepState } from "./onboardingSteps";

describe("first-run steps", () => {
  it.each([
    [null, "workspace"],
    [{ status: "blocked" }, "workspace"],
    [{ status: "not_found" }, "workspace"],
    [{ status: "ok" }, "company"],
  ])("snapshot %j opens at %s", (snapshot, step) => {
    expect(currentOnboardingStep(snapshot)).toBe(step);
  });

  it("marks earlier steps done and later ones pending", () => {
    expect(stepState("workspace", "company")).toBe("done");
    expect(stepState("company", "company")).toBe("current");
    expect(stepState("company", "workspace")).toBe("later");
  });

  it.each([
    ["es", "workspace", "Espacio de trabajo"],
    ["en", "company", "Company"],
    ["fr", "company", "Empresa"],
  ] as const)("labels in %s: %s is %s", (locale, step, label) => {
    expect(onboardingStepLabel(step, locale)).toBe(label);
  });
});
