import { Image, StyleSheet, Text, View } from "@react-pdf/renderer";
import { stylesHook, type FontPlan } from "./fonts";
import { drawableLogo } from "./logo";
import { textHeight, textWidth } from "./measure";
import type { PdfHeaderProps } from "./types";

const createStyles = (f: FontPlan) =>
  StyleSheet.create({
  header: {
    borderBottomWidth: 1,
    borderBottomStyle: "solid",
    borderBottomColor: "#E0E0E0",
    paddingBottom: 6,
    marginBottom: 10,
  },
  row: { flexDirection: "row", justifyContent: "space-between", alignItems: "center" },
  left: { flexDirection: "row", alignItems: "center", flexGrow: 1, flexShrink: 1, paddingRight: 12 },
  logoBox: { width: 56, height: 56, marginRight: 10, alignItems: "center", justifyContent: "center" },
  logo: { maxWidth: 56, maxHeight: 56, objectFit: "contain" },
  initialBox: {
    width: 28,
    height: 28,
    backgroundColor: "#F0F0F0",
    borderRadius: 4,
    marginRight: 10,
    alignItems: "center",
    justifyContent: "center",
  },
  initial: { ...f.bold, fontSize: 14, color: "#666666" },
  nameBlock: { flexShrink: 1 },
  name: { ...f.bold, fontSize: 14 },
  docType: { ...f.bold, fontSize: 9, color: "#999999", textTransform: "uppercase", letterSpacing: 0.5 },
  });
const useStyles = stylesHook(createStyles);

// The block at the top of the first page: logo or initial, company name, document type.
// CIF, address and phone are accepted and not printed.
export function PdfHeader({ documentType, companyName, companyLogo }: PdfHeaderProps) {
  const styles = useStyles();
  const name = typeof companyName === "string" ? companyName : "";
  const hasName = name.trim() !== "";
  const logo = companyLogo ? drawableLogo(companyLogo) : null;
  return (
    <View style={styles.header}>
      <View style={styles.row}>
        <View style={styles.left}>
          {companyLogo ? (
            <View style={styles.logoBox}>{logo ? <Image src={logo} style={styles.logo} /> : null}</View>
          ) : hasName ? (
            <View style={styles.initialBox}>
              <Text style={styles.initial}>{Array.from(name)[0]?.toUpperCase() ?? ""}</Text>
            </View>
          ) : null}
          {hasName ? (
            <View style={styles.nameBlock}>
              <Text style={styles.name}>{name}</Text>
            </View>
          ) : null}
        </View>
        <Text style={styles.docType}>{documentType}</Text>
      </View>
    </View>
  );
}

// The header's height on the page, for the documents that lay out their pages ahead.
export function estimateHeaderHeight(companyName: string, companyLogo: string | null, documentType: string, width: number): number {
  const hasName = companyName.trim() !== "";
  const typeWidth = textWidth(documentType, { size: 9, bold: true, upper: true, letterSpacing: 0.5 });
  const nameWidth = width - typeWidth - 12 - (companyLogo ? 66 : hasName ? 38 : 0);
  const name = hasName ? textHeight(companyName, nameWidth, { size: 14, bold: true }) : 0;
  const box = companyLogo ? 56 : hasName ? 28 : 0;
  return Math.max(box, name, 9 * 1.1) + 6 + 1 + 10;
}
