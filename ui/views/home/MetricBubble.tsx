import type { LucideIcon } from "lucide-react";
import { useRef, type CSSProperties, type PointerEvent } from "react";
import { useNavigate } from "react-router";
import { cn } from "../../shell/widgets/cn";

export type MetricSize = "hero" | "large" | "medium" | "small";

export interface MetricTile {
  key: string;
  title: string;
  value: string;
  detail: string;
  icon: LucideIcon;
  href: string;
  size: MetricSize;
  className: string;
}

const sizeClasses: Record<MetricSize, { box: string; icon: string; title: string; value: string; detail: string }> = {
  hero: {
    box: "px-10",
    icon: "h-12 w-12 mb-4",
    title: "text-[11px] tracking-[0.32em]",
    value: "mt-2 text-[2.75rem] md:text-[3.25rem]",
    detail: "mt-3 max-w-[13rem] text-[15px]",
  },
  large: {
    box: "px-8",
    icon: "h-10 w-10 mb-3",
    title: "text-[11px] tracking-[0.3em]",
    value: "mt-2 text-[2.25rem] md:text-[2.6rem]",
    detail: "mt-2 max-w-[11rem] text-[14px]",
  },
  medium: {
    box: "px-7",
    icon: "h-9 w-9 mb-3",
    title: "text-[10.5px] tracking-[0.28em]",
    value: "mt-2 text-[2rem] md:text-[2.25rem]",
    detail: "mt-2 max-w-[9rem] text-[13px]",
  },
  small: {
    box: "px-6",
    icon: "h-8 w-8 mb-2",
    title: "text-[10px] tracking-[0.22em]",
    value: "mt-1 text-[1.75rem]",
    detail: "mt-2 max-w-[7.5rem] text-[12px]",
  },
};

const themes = {
  light: {
    box: "border-[#e2e8f0]/80 shadow-[0_16px_34px_rgba(46,75,128,0.12)] hover:shadow-[0_20px_44px_rgba(46,75,128,0.18)]",
    background: "linear-gradient(155deg, rgba(255,255,255,0.98) 0%, rgba(242,246,255,0.96) 54%, rgba(232,239,251,0.94) 100%)",
    spotlight:
      "radial-gradient(circle at var(--mouse-x) var(--mouse-y), rgba(59,130,246,0.28) 0%, rgba(147,197,253,0.14) 20%, transparent 50%)",
    inner: "border-[#bfdbfe]/50 bg-white/50",
    icon: "text-[#2563eb]/85",
    title: "text-[#64748b]",
    value: "text-[#020617]",
    detail: "text-[#64748b]",
  },
  dark: {
    box: "border-[#2a2a32] shadow-[0_24px_60px_rgba(0,0,0,0.22)]",
    background: "linear-gradient(155deg, #1a1a1f 0%, #202026 52%, #252529 100%)",
    spotlight:
      "radial-gradient(circle at var(--mouse-x) var(--mouse-y), rgba(255,255,255,0.16) 0%, rgba(255,255,255,0.08) 16%, transparent 48%)",
    inner: "border-white/5 bg-white/[0.02]",
    icon: "text-white/80",
    title: "text-white/50",
    value: "text-white",
    detail: "text-white/[0.58]",
  },
};

export interface MetricBubbleProps {
  metric: MetricTile;
  resolvedTheme: string;
}

// The pointer position goes straight into the tile's style, so following the pointer never
// renders the page again.
export function MetricBubble({ metric, resolvedTheme }: MetricBubbleProps) {
  const navigate = useNavigate();
  const ref = useRef<HTMLButtonElement>(null);
  const theme = resolvedTheme === "light" ? themes.light : themes.dark;
  const size = sizeClasses[metric.size];
  const Icon = metric.icon;

  const track = (event: PointerEvent<HTMLButtonElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return;
    event.currentTarget.style.setProperty("--mouse-x", `${((event.clientX - box.left) / box.width) * 100}%`);
    event.currentTarget.style.setProperty("--mouse-y", `${((event.clientY - box.top) / box.height) * 100}%`);
  };
  const reset = () => {
    ref.current?.style.setProperty("--mouse-x", "50%");
    ref.current?.style.setProperty("--mouse-y", "50%");
  };

  return (
    <button
      ref={ref}
      type="button"
      data-metric={metric.key}
      onClick={() => navigate(metric.href)}
      onPointerMove={track}
      onPointerLeave={reset}
      style={{ "--mouse-x": "50%", "--mouse-y": "50%", background: theme.background } as CSSProperties}
      className={cn(
        "group relative flex aspect-square w-full items-center justify-center overflow-hidden rounded-full border",
        "transition-[transform,box-shadow] duration-500 ease-out hover:scale-[1.02]",
        "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 focus-visible:ring-offset-background",
        theme.box,
        metric.className,
      )}
    >
      <span
        aria-hidden
        className="pointer-events-none absolute inset-0 rounded-full opacity-0 transition-opacity duration-500 ease-out group-hover:opacity-100"
        style={{ background: theme.spotlight }}
      />
      <span aria-hidden className={cn("pointer-events-none absolute inset-[10px] rounded-full border", theme.inner)} />
      <span className={cn("relative flex flex-col items-center text-center", size.box)}>
        <Icon strokeWidth={1.8} className={cn(size.icon, theme.icon)} />
        <span className={cn("font-semibold uppercase", size.title, theme.title)}>{metric.title}</span>
        <span data-metric-value className={cn("font-bold leading-none tracking-tight", size.value, theme.value)}>
          {metric.value}
        </span>
        <span className={cn("font-medium", size.detail, theme.detail)}>{metric.detail}</span>
      </span>
    </button>
  );
}
