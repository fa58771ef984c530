import { StyleSheet, Text, View } from "@react-pdf/renderer";
import { t } from "../data/text/i18n";
import { stylesHook, type FontPlan } from "./fonts";

export interface PdfPageFooterProps {
  // Distance of the footer's bottom from the paper's bottom edge, and from each side.
  bottom: number;
  side: number;
  middleText?: string;
  // When the document laid out its pages itself it knows every page's number; otherwise the
  // engine fills them in after its own page breaks.
  pageNumber?: number;
  pageTotal?: number;
}

const createStyles = (f: FontPlan) =>
  StyleSheet.create({
  footer: { position: "absolute", flexDirection: "row", justifyContent: "space-between" },
  text: { ...f.regular, fontSize: 7, color: "#6B7280" },
  });
const useStyles = stylesHook(createStyles);

// Fixed on every page: "Tessel", an optional middle text, and "Página N de M".
export function PdfPageFooter({ bottom, side, middleText, pageNumber, pageTotal }: PdfPageFooterProps) {
  const styles = useStyles();
  const known = pageNumber !== undefined && pageTotal !== undefined;
  return (
    <View fixed style={[styles.footer, { bottom, left: side, right: side }]}>
      <Text style={styles.text}>Tessel</Text>
      {middleText !== undefined ? <Text style={styles.text}>{middleText}</Text> : null}
      {known ? (
        <Text style={styles.text}>{t("pdf.page", { page: pageNumber, total: pageTotal })}</Text>
      ) : (
        <Text style={styles.text} render={({ pageNumber: page, totalPages: total }) => t("pdf.page", { page, total })} />
      )}
    </View>
  );
}
