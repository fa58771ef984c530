import { useEffect, useState } from "react";

export const loadingWordKeys = [
  "loading.loading",
  "loading.preparing",
  "loading.organizing",
  "loading.building",
  "loading.processing",
  "loading.almostReady",
] as const;

export const WORD_PERIOD_MS = 3000;
export const WORD_FADE_MS = 300;
export const DOT_PERIOD_MS = 400;

// The waiting sign's two independent cycles: dots grow every 400 ms (three, then none again), and
// every 3 s the word fades out and the next one fades in 300 ms later.
export function useLoadingCycle(): { wordIndex: number; dots: string; wordVisible: boolean } {
  const [wordIndex, setWordIndex] = useState(0);
  const [dots, setDots] = useState("");
  const [wordVisible, setWordVisible] = useState(true);

  useEffect(() => {
    const timer = setInterval(() => setDots((prev) => (prev.length >= 3 ? "" : prev + ".")), DOT_PERIOD_MS);
    return () => clearInterval(timer);
  }, []);

  useEffect(() => {
    let swap: ReturnType<typeof setTimeout> | undefined;
    const timer = setInterval(() => {
      setWordVisible(false);
      swap = setTimeout(() => {
        setWordIndex((prev) => (prev + 1) % loadingWordKeys.length);
        setWordVisible(true);
      }, WORD_FADE_MS);
    }, WORD_PERIOD_MS);
    return () => {
      clearInterval(timer);
      if (swap !== undefined) clearTimeout(swap);
    };
  }, []);

  return { wordIndex, dots, wordVisible };
}
