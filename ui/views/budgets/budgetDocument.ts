import type { AppSettings } from "../../data/settings/settings";
import type { Budget, BudgetLine, Client, Project } from "../../data/workspace/types";

export interface BudgetDocumentProps {
  budget: Budget;
  budgetLines: BudgetLine[];
  project: Project;
  client: Client;
  companySettings: AppSettings;
}

// Wired to the printed budget and the preview once those are in the tree.
export async function renderBudgetDocument(_props: BudgetDocumentProps): Promise<Blob> {
  throw new Error("El documento del presupuesto no está disponible.");
}

export function showDocumentPreview(_pdf: Blob, _fileName: string, _title: string): void {
  throw new Error("La vista previa no está disponible.");
}
