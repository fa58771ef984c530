import { useState } from "react";
import { markOnboardingCompleted } from "../../data/settings";
import { Button } from "../widgets/button";

// Stands in for the first-run setup until it is built: it only records the completion.
export function FirstRunPlaceholder({ onComplete }: { onComplete: () => void }) {
  const [busy, setBusy] = useState(false);
  const finish = async () => {
    setBusy(true);
    try {
      await markOnboardingCompleted();
      onComplete();
    } catch (error) {
      console.error(error);
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="flex min-h-[calc(100svh-38px)] items-center justify-center p-8" data-testid="first-run">
      <div className="app-panel max-w-md space-y-4 p-8 text-center">
        <h1 className="text-2xl font-semibold">Configuración inicial</h1>
        <p className="text-sm text-muted-foreground">Tessel necesita un archivo de datos abierto para empezar.</p>
        <Button disabled={busy} onClick={() => void finish()}>
          Continuar
        </Button>
      </div>
    </div>
  );
}
