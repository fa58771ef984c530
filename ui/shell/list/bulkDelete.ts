import type { TranslateParams } from "../../data/text/i18n";

// What one deletion inside a bulk delete came to: `skipped` is a refusal that is not a failure
// (an employee who still has tasks).
export type BulkDeleteOutcome = "deleted" | "skipped" | "failed";

export interface BulkDeleteResult {
  deleted: number;
  skipped: number;
  failed: number;
}

export type BulkEntityKey = "bulk.entity.clients" | "bulk.entity.projects" | "bulk.entity.tasks" | "bulk.entity.members";

// One deletion after another, each awaited, so each is its own save of the workspace; a failure
// is only left out of the count and does not stop the others.
export async function runBulkDelete(
  ids: Iterable<string>,
  deleteOne: (id: string) => Promise<BulkDeleteOutcome | boolean | undefined>,
): Promise<BulkDeleteResult> {
  const result: BulkDeleteResult = { deleted: 0, skipped: 0, failed: 0 };
  for (const id of [...ids]) {
    let outcome: BulkDeleteOutcome;
    try {
      const answer = await deleteOne(id);
      outcome = answer === true ? "deleted" : answer === false || answer === undefined ? "failed" : answer;
    } catch (error) {
      console.error(error);
      outcome = "failed";
    }
    result[outcome] += 1;
  }
  return result;
}

type Translate = (key: string, params?: TranslateParams) => string;

export function bulkDeleteConfirmTitle(t: Translate, count: number, entityKey: BulkEntityKey): string {
  return t("bulk.deleteConfirmTitle", { count, entity: t(entityKey) });
}

export function bulkDeletedTitle(t: Translate, entityKey: BulkEntityKey, result: BulkDeleteResult): string {
  if (result.skipped > 0) return t("bulk.deletedWithSkipped", { deleted: result.deleted, skipped: result.skipped });
  return t("bulk.deleted", { count: result.deleted, entity: t(entityKey) });
}

export interface BulkDeleteToast {
  title: string;
  description?: string;
  variant?: "destructive";
}

// The one toast after a bulk delete: how many went and, where any failed, how many did not.
export function bulkDeleteToast(
  t: Translate,
  entityKey: BulkEntityKey,
  result: BulkDeleteResult,
  failedDescription: (failed: number) => string,
): BulkDeleteToast {
  const title = bulkDeletedTitle(t, entityKey, result);
  return result.failed > 0 ? { title, description: failedDescription(result.failed), variant: "destructive" } : { title };
}
