/// <reference lib="webworker" />
// Lays out and encodes documents off the page's thread, so the window stays responsive while
// a long document is made. It receives the document's props (settings and logo already read)
// and the interface language, and answers the PDF as a Blob.
import { setCurrentLocale, type Locale } from "../data/text/i18n";
import { documentLoaders, type DocumentKind } from "./documentKinds";
import type { RenderTrial } from "./renderLimits";
import { renderToBlob } from "./renderDocument";

export interface RenderRequest {
  id: number;
  kind: DocumentKind;
  props: object;
  locale: Locale;
  // Only a window under automation sends it: this render never ends, as a layout caught in a
  // loop would not, or fails as a broken layout does, so a test can see what the page does then.
  trial?: RenderTrial;
}

export type RenderReply = { id: number; ok: true; blob: Blob } | { id: number; ok: false; error: string };

const scope = self as unknown as DedicatedWorkerGlobalScope;

scope.onmessage = async (event: MessageEvent<RenderRequest>) => {
  const { id, kind, props, locale, trial } = event.data;
  if (trial === "stall") for (;;);
  try {
    if (trial === "fail") throw new Error("Layout failed on purpose");
    if (!Object.hasOwn(documentLoaders, kind)) throw new Error(`Unknown document ${String(kind)}`);
    setCurrentLocale(locale);
    const component = await documentLoaders[kind]();
    const blob = await renderToBlob(component, props as never);
    scope.postMessage({ id, ok: true, blob } satisfies RenderReply);
  } catch (error) {
    scope.postMessage({ id, ok: false, error: error instanceof Error ? error.message : String(error) } satisfies RenderReply);
  }
};

scope.postMessage({ ready: true });
