import { useEffect, useState, type ComponentType } from "react";
import { useLocation, useNavigate } from "react-router";
import { BadgeCheck, Building2, FolderCog, Info, Languages, PanelsTopLeft, type LucideIcon } from "lucide-react";
import { useApp } from "../../data/settings/appContext";
import { cn } from "../widgets/cn";
import { AboutSection } from "./AboutSection";
import { AppearanceSection } from "./AppearanceSection";
import { BackupsSection } from "./BackupsSection";
import { CompanySection } from "./CompanySection";
import { LanguageSection } from "./LanguageSection";
import { WorkspaceSection } from "./WorkspaceSection";
import { defaultSettingsSection, sectionFromQuery, type SettingsSectionKey } from "./sectionKeys";

interface SettingsSection {
  key: SettingsSectionKey;
  labelKey: string;
  icon: LucideIcon;
  component: ComponentType;
}

export const settingsSections: readonly SettingsSection[] = [
  { key: "appearance", labelKey: "settings.section.appearance", icon: PanelsTopLeft, component: AppearanceSection },
  { key: "language", labelKey: "settings.section.language", icon: Languages, component: LanguageSection },
  { key: "company", labelKey: "settings.section.company", icon: Building2, component: CompanySection },
  { key: "workspace", labelKey: "settings.section.workspace", icon: FolderCog, component: WorkspaceSection },
  { key: "backups", labelKey: "settings.section.backups", icon: BadgeCheck, component: BackupsSection },
  { key: "about", labelKey: "settings.section.about", icon: Info, component: AboutSection },
];

export function SettingsPage() {
  const { t } = useApp();
  const location = useLocation();
  const navigate = useNavigate();
  const [selected, setSelected] = useState<SettingsSectionKey>(
    () => sectionFromQuery(location.search) ?? defaultSettingsSection,
  );

  // A link such as /ajustes?section=backups selects that section once; the query is then
  // dropped in place so that going back does not land on it again.
  useEffect(() => {
    const requested = sectionFromQuery(location.search);
    if (!requested) return;
    setSelected(requested);
    navigate({ pathname: location.pathname, search: "" }, { replace: true });
  }, [location.pathname, location.search, navigate]);

  const Content = (settingsSections.find((section) => section.key === selected) ?? settingsSections[0]).component;

  return (
    <div className="grid gap-8 xl:grid-cols-[260px_minmax(0,1fr)]">
      <aside className="xl:sticky xl:top-6 xl:max-h-[calc(100vh-3rem)] xl:w-[260px] xl:overflow-y-auto">
        <div className="app-panel p-4">
          <div className="border-b px-2 pb-4">
            <p className="app-section-title">{t("settings.title")}</p>
            <h1 className="mt-1 text-2xl font-semibold tracking-tight">{t("settings.title")}</h1>
          </div>
          <nav className="mt-4 flex flex-col gap-1" aria-label={t("settings.title")}>
            {settingsSections.map(({ key, labelKey, icon: Icon }) => (
              <button
                key={key}
                type="button"
                data-section={key}
                aria-current={key === selected ? "page" : undefined}
                onClick={() => setSelected(key)}
                className={cn(
                  "flex w-full items-center gap-3 rounded-2xl px-3 py-2.5 text-left text-sm transition-colors",
                  key === selected
                    ? "bg-primary text-primary-foreground shadow-sm"
                    : "text-muted-foreground hover:bg-accent/70",
                )}
              >
                <Icon className="size-4" />
                <span className="font-medium">{t(labelKey)}</span>
              </button>
            ))}
          </nav>
        </div>
      </aside>
      <div className="flex min-h-[calc(100vh-12rem)] min-w-0 flex-col gap-6">
        <Content key={selected} />
      </div>
    </div>
  );
}
