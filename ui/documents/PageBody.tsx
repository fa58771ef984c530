import { View } from "@react-pdf/renderer";
import type { ReactNode } from "react";

// The content of a page the document laid out itself. The engine does not break such a page
// (wrap={false}) and then takes its height from the content, so the content box is given the
// page's own height here: the paper stays A4 and the fixed footer keeps its place.
export function PageBody({ height, children }: { height: number; children: ReactNode }) {
  return <View style={{ height, flexDirection: "column" }}>{children}</View>;
}
