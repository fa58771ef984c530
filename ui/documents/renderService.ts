/// <reference lib="webworker" />
// Lays out and encodes documents off the page's thread, so the window stays responsive while
// a long document is made. It receives the document's props (settings and logo already read)
// and the interface language, and answers the PDF as a Blob.
import { setCurrentLocale, type Locale } from "../data/text/i18n";
import { documentLoaders, type DocumentKind } from "./documentKinds";
import { renderToBlob } from "./renderDocument";

export interface RenderRequest {
  id: number;
  kind: DocumentKind;
  props: object;
  locale: Locale;
  // Only a window under automation sends it: this render never ends, as a layout caught in a
  // loop would not, so a test can see the page give it up.
  stall?: true;
}

export type RenderReply = { id: number; ok: true; blob: Blob } | { id: number; ok: false; error: string };

const scope = self as unknown as DedicatedWorkerGlobalScope;

scope.onmessage = async (event: MessageEvent<RenderRequest>) => {
  const { id, kind, props, locale, stall } = event.data;
  if (stall) for (;;);
  try {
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
