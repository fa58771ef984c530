import { useEffect, useState } from "react";
import { appVersion } from "../../data/bridge/shell";

// Asked once per mount; an answer that arrives after the component is gone is dropped.
export function useAppVersion(): { version: string | null; failed: boolean } {
  const [state, setState] = useState<{ version: string | null; failed: boolean }>({ version: null, failed: false });
  useEffect(() => {
    let alive = true;
    appVersion()
      .then((version) => {
        if (alive) setState({ version: String(version), failed: false });
      })
      .catch((error: unknown) => {
        if (!alive) return;
        console.error(error);
        setState({ version: null, failed: true });
      });
    return () => {
      alive = false;
    };
  }, []);
  return state;
}
