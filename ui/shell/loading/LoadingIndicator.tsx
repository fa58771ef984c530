import { useApp } from "../../data/settings/appContext";
import { markPath, markViewBox } from "../../icons/markPath";
import { loadingWordKeys, useLoadingCycle, WORD_FADE_MS } from "./useLoadingCycle";

const colours = {
  dark: { mark: "rgba(255,255,255,0.5)", text: "rgba(255,255,255,0.45)" },
  light: { mark: "rgba(0,0,0,0.3)", text: "rgba(0,0,0,0.35)" },
} as const;

// The program's one waiting sign: a pulsing mark, a changing word and growing dots.
export function LoadingIndicator() {
  const { t, resolvedTheme } = useApp();
  const { wordIndex, dots, wordVisible } = useLoadingCycle();
  const colour = colours[resolvedTheme];
  return (
    <div className="flex select-none items-center justify-center gap-2.5" role="status" data-testid="loading-indicator">
      <style>{"@keyframes mark-pulse { 0%, 100% { opacity: 0.3; } 50% { opacity: 1; } }"}</style>
      <svg
        width={18}
        height={18}
        viewBox={markViewBox}
        fill="none"
        aria-hidden="true"
        style={{ animation: "mark-pulse 2s ease-in-out infinite", flexShrink: 0 }}
      >
        <path d={markPath} fill={colour.mark} />
      </svg>
      <span
        className="text-xs"
        style={{ color: colour.text, opacity: wordVisible ? 1 : 0, transition: `opacity ${WORD_FADE_MS}ms ease` }}
      >
        {t(loadingWordKeys[wordIndex])}
        {dots}
      </span>
    </div>
  );
}
