import { useEffect, useState } from "react";
import { Info } from "lucide-react";
import { InfoBox, SectionPanel } from "./SectionPanel";
import { appVersion } from "../../data/bridge/shell";

export function AboutSection() {
  const [version, setVersion] = useState("...");

  useEffect(() => {
    let live = true;
    appVersion().then(
      (answer) => {
        if (live) setVersion(answer);
      },
      (error) => {
        if (!live) return;
        console.error(error);
        setVersion("No disponible");
      },
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <SectionPanel icon={Info} title="Acerca de" subtitle="Información legal y versión instalada">
      <InfoBox className="flex flex-col gap-2 p-4 text-sm">
        <p>
          <span className="text-muted-foreground">Producto:</span> Tessel
        </p>
        <p>
          <span className="text-muted-foreground">Versión:</span> <span data-testid="about-version">{version}</span>
        </p>
      </InfoBox>
    </SectionPanel>
  );
}
