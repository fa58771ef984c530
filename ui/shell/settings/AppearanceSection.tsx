import { MonitorCog, MoonStar, Sun, type LucideIcon } from "lucide-react";
import { useApp } from "../../data/settings/appContext";
import type { ThemeMode } from "../../data/settings/settings";
import { OptionCard, SectionHeader } from "./OptionCard";

export const appearanceModes: readonly { mode: ThemeMode; icon: LucideIcon }[] = [
  { mode: "dark", icon: MoonStar },
  { mode: "light", icon: Sun },
  { mode: "system", icon: MonitorCog },
];

// In use beats default: the pill names the stored mode, then the theme it resolves to.
export function appearancePill(mode: ThemeMode, themeMode: ThemeMode, resolvedTheme: string): "inUse" | "default" | ThemeMode {
  if (mode === themeMode) return "inUse";
  if (mode === resolvedTheme) return "default";
  return mode;
}

export function AppearanceSection() {
  const { t, themeMode, resolvedTheme, setThemeMode } = useApp();
  return (
    <>
      <SectionHeader
        over={t("settings.section.appearance")}
        title={t("settings.appearance.title")}
        subtitle={t("settings.appearance.subtitle")}
      />
      <div className="grid gap-4 lg:grid-cols-3">
        {appearanceModes.map(({ mode, icon }) => {
          const pill = appearancePill(mode, themeMode, resolvedTheme);
          return (
            <OptionCard
              key={mode}
              icon={icon}
              selected={mode === themeMode}
              selectedShadow="shadow-[0_22px_50px_rgba(0,0,0,0.14)]"
              pill={pill === "inUse" ? t("common.status") : pill === "default" ? t("common.default") : pill}
              name={t(`settings.appearance.${mode}`)}
              description={t(`settings.appearance.${mode}Desc`)}
              // A failed save leaves the mode in force; the store reports nothing here.
              onSelect={() => void setThemeMode(mode).catch((error) => console.error(error))}
            />
          );
        })}
      </div>
    </>
  );
}
