import { describe, expect, it } from "vitest";
import { t, type TranslateParams } from "../../data/text/i18n";
import { bulkDeleteToast } from "./TasksPage";
import { pageTexts } from "./taskTexts";

describe("bulkDeleteToast", () => {
  const es = (key: string, params?: TranslateParams) => t(key, params, "es");
  it.each([
    { result: { deleted: 3, skipped: 0, failed: 0 }, toast: { title: "3 tareas eliminados" } },
    {
      result: { deleted: 2, skipped: 0, failed: 1 },
      toast: { title: "2 tareas eliminados", description: "No se pudieron eliminar todas las tareas seleccionadas.", variant: "destructive" },
    },
    {
      result: { deleted: 0, skipped: 0, failed: 2 },
      toast: { title: "0 tareas eliminados", description: "No se pudieron eliminar todas las tareas seleccionadas.", variant: "destructive" },
    },
  ])("$result", ({ result, toast }) => {
    expect(bulkDeleteToast(es, result, pageTexts("es"))).toEqual(toast);
  });
});
