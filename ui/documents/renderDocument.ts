import { pdf } from "@react-pdf/renderer";
import { createElement, type ComponentType } from "react";
import { fontPlanFor, registerDocumentFonts, standardFonts } from "./fonts";
import { withoutDocumentInfo } from "./documentInfo";
import { loadTextMetrics } from "./measure";

registerDocumentFonts();

// Lays out and encodes one document in memory.
export async function renderToBlob<P extends object>(component: ComponentType<P>, props: P): Promise<Blob> {
  // The layouts measure their texts in the fonts that will draw them.
  await loadTextMetrics(fontPlanFor(props) !== standardFonts);
  // The engine expects its own Document element at the root; our components return one.
  const element = createElement(component, props) as unknown as Parameters<typeof pdf>[0];
  const blob = await pdf(element).toBlob();
  const bytes = withoutDocumentInfo(new Uint8Array(await blob.arrayBuffer()));
  return new Blob([bytes as BlobPart], { type: "application/pdf" });
}
