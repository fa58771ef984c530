import type { AppSettings } from "../../data/settings/settings";
import type { DeliveriesByDay } from "./deliveries";

export interface CalendarDocumentProps {
  month: number;
  year: number;
  deliveriesByDay: DeliveriesByDay;
  holidayCountry: string;
  companySettings: AppSettings;
  companyLogoSrc: string | null;
}

// Wired to the printed calendar and the preview once those are in the tree.
export async function renderCalendarDocument(_props: CalendarDocumentProps): Promise<Blob> {
  throw new Error("El calendario impreso no está disponible.");
}

export function showDocumentPreview(_pdf: Blob, _fileName: string, _title: string): void {
  throw new Error("La vista previa no está disponible.");
}
