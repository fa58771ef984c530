import { useEffect, useState } from "react";

// Turns true only once `flag` has stayed true for `delayMs` without a change, and false
// as soon as `flag` is false, so short operations never flash a waiting sign.
export function useDelayedFlag(flag: boolean, delayMs = 300): boolean {
  const [delayed, setDelayed] = useState(false);

  useEffect(() => {
    if (!flag) {
      setDelayed(false);
      return;
    }
    const timer = setTimeout(() => setDelayed(true), delayMs);
    return () => clearTimeout(timer);
  }, [flag, delayMs]);

  // Read together with the flag so the render in which the flag drops already answers false,
  // instead of one render later when the effect has run.
  return flag && delayed;
}
