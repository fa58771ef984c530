import { Languages } from "lucide-react";
import { useApp } from "../../data/settings/appContext";
import type { Locale } from "../../data/text/i18n";
import { OptionCard, SectionHeader } from "./OptionCard";

export const languageOptions: readonly Locale[] = ["es", "en"];

export function LanguageSection() {
  const { t, locale, localeTag, setLocale } = useApp();
  return (
    <>
      <SectionHeader
        over={t("settings.section.language")}
        title={t("settings.language.title")}
        subtitle={t("settings.language.subtitle")}
      />
      <div className="grid gap-4 lg:grid-cols-2">
        {languageOptions.map((code) => (
          <OptionCard
            key={code}
            icon={Languages}
            centred
            selected={code === locale}
            selectedShadow="shadow-[0_20px_45px_rgba(0,0,0,0.12)]"
            pill={code === locale ? localeTag : code}
            name={t(`settings.language.${code}`)}
            description={t(`settings.language.${code}Desc`)}
            onSelect={() => void setLocale(code).catch((error) => console.error(error))}
          />
        ))}
      </div>
    </>
  );
}
