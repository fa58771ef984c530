import type { AppSettings } from "../../data/settings/settings";
import type { Client, Member, Project, Task } from "../../data/workspace/types";

export interface ProjectDocumentProps {
  client: Client;
  project: Project;
  tasks: Task[];
  members: Member[];
  companySettings: AppSettings;
  companyLogoSrc: string | null;
}

// Wired to the printed project sheet and the preview once those are in the tree.
export async function renderProjectDocument(_props: ProjectDocumentProps): Promise<Blob> {
  throw new Error("La ficha del proyecto no está disponible.");
}

export function showDocumentPreview(_pdf: Blob, _fileName: string, _title: string): void {
  throw new Error("La vista previa no está disponible.");
}
