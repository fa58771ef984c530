import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { AppProviders } from "../../data/settings/appContext";
import { defaultSettings, type AppSettings } from "../../data/settings/settings";
import { NoResultsPanel } from "./NoResultsPanel";

const inLanguage = (locale: AppSettings["locale"], ui: React.ReactNode) =>
  render(<AppProviders initialSettings={{ ...defaultSettings, locale }}>{ui}</AppProviders>);

describe("NoResultsPanel", () => {
  afterEach(cleanup);

  it.each([
    ["en", "No results found", "Try adjusting the filters or the search text."],
    ["es", "No se encontraron resultados", "Prueba a cambiar los filtros o el texto de busqueda."],
  ] as const)("default texts in %s", (locale, title, description) => {
    inLanguage(locale, <NoResultsPanel />);
    expect(screen.getByText(title)).toBeTruthy();
    expect(screen.getByText(description)).toBeTruthy();
  });

  it("the page's own texts replace the defaults", () => {
    inLanguage("en", <NoResultsPanel title="Nada" description="Otra búsqueda" />);
    expect(screen.getByText("Nada")).toBeTruthy();
    expect(screen.queryByText("No results found")).toBeNull();
  });
});
