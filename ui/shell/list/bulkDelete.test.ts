import { describe, expect, it, vi } from "vitest";
import { bulkDeletedTitle, bulkDeleteToast, runBulkDelete } from "./bulkDelete";
import { t, type TranslateParams } from "../../data/text/i18n";

describe("runBulkDelete", () => {
  it("deletes one after another, each awaited before the next starts", async () => {
    const log: string[] = [];
    await runBulkDelete(["a", "b", "c"], async (id) => {
      log.push(`start ${id}`);
      await new Promise((resolve) => setTimeout(resolve, 1));
      log.push(`end ${id}`);
      return true;
    });
    expect(log).toEqual(["start a", "end a", "start b", "end b", "start c", "end c"]);
  });

  it("counts only what was deleted; a failure or a throw does not stop the others", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const answers: Record<string, Promise<boolean | undefined>> = {
      a: Promise.resolve(true),
      b: Promise.resolve(false),
      c: Promise.reject(new Error("disk")),
      d: Promise.resolve(undefined),
      e: Promise.resolve(true),
    };
    const result = await runBulkDelete(Object.keys(answers), (id) => answers[id]);
    expect(result).toEqual({ deleted: 2, skipped: 0, failed: 3 });
    error.mockRestore();
  });

  it("keeps refused deletions apart from failures", async () => {
    const result = await runBulkDelete(["a", "b", "c"], async (id) => (id === "b" ? "skipped" : "deleted"));
    expect(result).toEqual({ deleted: 2, skipped: 1, failed: 0 });
  });
});

describe("bulkDeletedTitle", () => {
  it.each([
    { locale: "es" as const, entity: "bulk.entity.clients" as const, result: { deleted: 2, skipped: 0, failed: 1 }, text: "2 clientes eliminados" },
    { locale: "en" as const, entity: "bulk.entity.projects" as const, result: { deleted: 3, skipped: 0, failed: 0 }, text: "3 projects deleted" },
    { locale: "es" as const, entity: "bulk.entity.members" as const, result: { deleted: 1, skipped: 1, failed: 0 }, text: "1 eliminados, 1 omitidos por tener tareas asignadas" },
    { locale: "es" as const, entity: "bulk.entity.members" as const, result: { deleted: 2, skipped: 0, failed: 0 }, text: "2 empleados eliminados" },
  ])("$text", ({ locale, entity, result, text }) => {
    const translate = (key: string, params?: TranslateParams) => t(key, params, locale);
    expect(bulkDeletedTitle(translate, entity, result)).toBe(text);
  });
});

describe("bulkDeleteToast", () => {
  const es = (key: string, params?: TranslateParams) => t(key, params, "es");
  const failed = (n: number) => `No se pudieron eliminar ${n} tarea(s).`;
  it.each([
    { result: { deleted: 3, skipped: 0, failed: 0 }, toast: { title: "3 tareas eliminados" } },
    {
      result: { deleted: 2, skipped: 0, failed: 1 },
      toast: { title: "2 tareas eliminados", description: "No se pudieron eliminar 1 tarea(s).", variant: "destructive" },
    },
    {
      result: { deleted: 0, skipped: 0, failed: 2 },
      toast: { title: "0 tareas eliminados", description: "No se pudieron eliminar 2 tarea(s).", variant: "destructive" },
    },
  ])("$result", ({ result, toast }) => {
    expect(bulkDeleteToast(es, "bulk.entity.tasks", result, failed)).toEqual(toast);
  });

  it("a refusal alone is no failure; a failure beside it still says how many failed", () => {
    const members = (n: number) => `No se pudieron eliminar ${n} empleado(s).`;
    expect(bulkDeleteToast(es, "bulk.entity.members", { deleted: 1, skipped: 1, failed: 0 }, members)).toEqual({
      title: "1 eliminados, 1 omitidos por tener tareas asignadas",
    });
    expect(bulkDeleteToast(es, "bulk.entity.members", { deleted: 1, skipped: 1, failed: 2 }, members)).toMatchObject({
      description: "No se pudieron eliminar 2 empleado(s).",
      variant: "destructive",
    });
  });
});
