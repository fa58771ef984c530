import { Document, Page, StyleSheet, Text, View } from "@react-pdf/renderer";
import { formatDisplayDate } from "../data/text/format";
import { t } from "../data/text/i18n";
import { getCompanyDisplayName, resolveLogoSource } from "../data/settings/settings";
import { budgetStatusKey, budgetStatusTones, sheetPriorityTones } from "./badges";
import { budgetLineAmount, budgetReference, budgetTotals, formatEuro, twoDecimals } from "./budgetMath";
import { documentToday } from "./fileNames";
import { FontPlanProvider, fontPlanFor, stylesHook, type FontPlan } from "./fonts";
import { PdfHeader } from "./PdfHeader";
import { PdfPageFooter } from "./PdfPageFooter";
import { byOrderThenCreated, priorityKey, priorityLabelKeys } from "./textRules";
import type { BudgetPDFProps } from "./types";

const muted = "#6B7280";
const rule = "#E5E7EB";
const boxBackground = "#FAFAFA";

const createStyles = (f: FontPlan) =>
  StyleSheet.create({
  page: { ...f.regular, paddingTop: 26, paddingRight: 32, paddingBottom: 72, paddingLeft: 32, fontSize: 9, color: "#1F2937" },
  head: { marginBottom: 14 },
  headRow: { flexDirection: "row", alignItems: "flex-start", justifyContent: "space-between", marginBottom: 8 },
  title: { ...f.bold, fontSize: 22, letterSpacing: 0.5 },
  subtle: { fontSize: 9, color: muted, marginTop: 4 },
  pill: { borderWidth: 1, borderStyle: "solid", borderRadius: 999, paddingLeft: 10, paddingRight: 10, paddingTop: 3, paddingBottom: 3 },
  pillText: { ...f.bold, fontSize: 8, textTransform: "uppercase" },
  boxes: { flexDirection: "row" },
  box: { flexGrow: 1, flexBasis: "auto", borderWidth: 1, borderStyle: "solid", borderColor: rule, borderRadius: 4, backgroundColor: boxBackground, paddingTop: 7, paddingBottom: 7, paddingLeft: 8, paddingRight: 8 },
  boxTitle: { ...f.bold, fontSize: 10, color: muted, textTransform: "uppercase", marginBottom: 6 },
  boxLine: { fontSize: 9, lineHeight: 1.4, marginBottom: 2 },
  priorityRow: { flexDirection: "row", marginTop: 4 },
  tableHead: { flexDirection: "row", marginTop: 12, backgroundColor: "#F3F4F6", borderTopWidth: 1, borderTopStyle: "solid", borderTopColor: rule, borderBottomWidth: 1, borderBottomStyle: "solid", borderBottomColor: rule, paddingTop: 5, paddingBottom: 5, paddingLeft: 4, paddingRight: 4 },
  headText: { ...f.bold, fontSize: 7.5, color: muted, textTransform: "uppercase" },
  row: { flexDirection: "row", alignItems: "flex-start", minHeight: 28, borderBottomWidth: 0.5, borderBottomStyle: "solid", borderBottomColor: rule, paddingTop: 6, paddingBottom: 7, paddingLeft: 4, paddingRight: 4 },
  cell: { fontSize: 8.5, lineHeight: 1.3 },
  concept: { ...f.bold, fontSize: 8.5, lineHeight: 1.3 },
  lineNotes: { fontSize: 7.5, color: muted, lineHeight: 1.3, marginTop: 2 },
  emptyRow: { borderBottomWidth: 0.5, borderBottomStyle: "solid", borderBottomColor: rule, paddingTop: 9, paddingBottom: 9, paddingLeft: 4, paddingRight: 4 },
  emptyText: { fontSize: 8.5, color: muted },
  summary: { width: 240, alignSelf: "flex-end", marginTop: 14, borderWidth: 1, borderStyle: "solid", borderColor: rule, borderRadius: 5, padding: 10, backgroundColor: boxBackground },
  summaryRow: { flexDirection: "row", justifyContent: "space-between", marginBottom: 6 },
  summaryLabel: { fontSize: 8.5, color: muted },
  summaryValue: { fontSize: 8.5 },
  totalRow: { flexDirection: "row", justifyContent: "space-between", alignItems: "center", marginTop: 8, paddingTop: 8, borderTopWidth: 1, borderTopStyle: "solid", borderTopColor: rule },
  totalLabel: { ...f.bold, fontSize: 11 },
  totalValue: { ...f.bold, fontSize: 13 },
  notesBox: { marginTop: 16, borderWidth: 1, borderStyle: "solid", borderColor: rule, borderRadius: 5, paddingTop: 8, paddingBottom: 8, paddingLeft: 10, paddingRight: 10, backgroundColor: boxBackground },
  notes: { fontSize: 8.5, lineHeight: 1.45 },
  });
const useStyles = stylesHook(createStyles);

const columns = [
  { width: "7%", paddingRight: 4 },
  { width: "45%", paddingRight: 6 },
  { width: "12%", paddingRight: 6 },
  { width: "18%", paddingRight: 6 },
  { width: "18%", paddingRight: 0, textAlign: "right" as const },
];

function Pill({ label, tone }: { label: string; tone: { background: string; border: string; text: string } }) {
  const styles = useStyles();
  return (
    <View style={[styles.pill, { backgroundColor: tone.background, borderColor: tone.border }]}>
      <Text style={[styles.pillText, { color: tone.text }]}>{label}</Text>
    </View>
  );
}

function nonBlank(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

function BudgetDocument({ budget, budgetLines, project, client, companySettings }: BudgetPDFProps) {
  const styles = useStyles();
  const today = documentToday();
  const issueDate = formatDisplayDate(today);
  const lines = byOrderThenCreated(budgetLines ?? []);
  const totals = budgetTotals(budget, lines);
  const status = budgetStatusKey(budget.budgetStatus);
  const priority = priorityKey(project.priority);
  const validUntil = nonBlank(budget.validUntil) ? formatDisplayDate(budget.validUntil) : "-";
  const notes = nonBlank(budget.notes);
  const heads = ["#", t("pdf.budget.colConcept"), t("pdf.budget.colQty"), t("pdf.budget.colUnitPrice"), t("pdf.budget.colSubtotal")];
  return (
    <Document>
      <Page size="A4" style={styles.page}>
        <PdfHeader
          documentType={t("pdf.budget.docType")}
          companyName={getCompanyDisplayName(companySettings, "")}
          companyLogo={resolveLogoSource(companySettings)}
          companyCif={companySettings?.company_cif ?? ""}
          companyAddress={companySettings?.company_address ?? ""}
          companyPhone={companySettings?.company_phone ?? ""}
        />
        <View style={styles.head}>
          <View style={styles.headRow}>
            <View>
              <Text style={styles.title}>{t("pdf.budget.title")}</Text>
              <Text style={styles.subtle}>{budgetReference(project.id, today)}</Text>
              <Text style={styles.subtle}>{t("pdf.budget.project", { name: project.name ?? "" })}</Text>
            </View>
            <Pill label={t(`pdf.budgetStatus.${status}`)} tone={budgetStatusTones[status]} />
          </View>
          <View style={styles.boxes}>
            <View style={[styles.box, { marginRight: 8 }]}>
              <Text style={styles.boxTitle}>{t("pdf.budget.clientSection")}</Text>
              <Text style={styles.boxLine}>{client?.name ?? ""}</Text>
              {client?.cifNif ? <Text style={styles.boxLine}>{t("pdf.budget.cifNif", { value: client.cifNif })}</Text> : null}
              {client?.address ? <Text style={styles.boxLine}>{client.address}</Text> : null}
              {client?.contactPerson ? (
                <Text style={styles.boxLine}>{t("pdf.budget.contact", { value: client.contactPerson })}</Text>
              ) : null}
            </View>
            <View style={[styles.box, { marginLeft: 8 }]}>
              <Text style={styles.boxTitle}>{t("pdf.budget.dataSection")}</Text>
              <Text style={styles.boxLine}>{t("pdf.budget.issuedAt", { date: issueDate })}</Text>
              <Text style={styles.boxLine}>{t("pdf.budget.validUntil", { date: validUntil })}</Text>
              <Text style={styles.boxLine}>{t("pdf.budget.project", { name: project.name ?? "" })}</Text>
              {priority ? (
                <View style={styles.priorityRow}>
                  <View style={{ marginRight: 6 }}>
                    <Pill label={t(priorityLabelKeys[priority])} tone={sheetPriorityTones[priority]} />
                  </View>
                </View>
              ) : null}
            </View>
          </View>
        </View>
        <View style={styles.tableHead} wrap={false}>
          {heads.map((head, i) => (
            <View key={i} style={{ width: columns[i].width, paddingRight: columns[i].paddingRight }}>
              <Text style={[styles.headText, columns[i].textAlign ? { textAlign: columns[i].textAlign } : {}]}>{head}</Text>
            </View>
          ))}
        </View>
        {lines.length === 0 ? (
          <View style={styles.emptyRow}>
            <Text style={styles.emptyText}>{t("pdf.budget.noLines")}</Text>
          </View>
        ) : (
          lines.map((line, index) => {
            const lineNotes = nonBlank(line.notes);
            return (
              <View
                key={line.id ?? index}
                wrap={false}
                style={[styles.row, index % 2 === 1 ? { backgroundColor: boxBackground } : {}]}
              >
                <View style={{ width: columns[0].width, paddingRight: columns[0].paddingRight }}>
                  <Text style={styles.cell}>{String(line.order ?? "")}</Text>
                </View>
                <View style={{ width: columns[1].width, paddingRight: columns[1].paddingRight }}>
                  <Text style={styles.concept}>{line.concept ? line.concept : "-"}</Text>
                  {lineNotes ? <Text style={styles.lineNotes}>{lineNotes}</Text> : null}
                </View>
                <View style={{ width: columns[2].width, paddingRight: columns[2].paddingRight }}>
                  <Text style={styles.cell}>{twoDecimals(line.quantity)}</Text>
                </View>
                <View style={{ width: columns[3].width, paddingRight: columns[3].paddingRight }}>
                  <Text style={styles.cell}>{formatEuro(line.unitPrice)}</Text>
                </View>
                <View style={{ width: columns[4].width }}>
                  <Text style={[styles.cell, { textAlign: "right" }]}>{formatEuro(budgetLineAmount(line))}</Text>
                </View>
              </View>
            );
          })
        )}
        <View style={styles.summary} wrap={false}>
          <View style={styles.summaryRow}>
            <Text style={styles.summaryLabel}>{t("pdf.budget.subtotal")}</Text>
            <Text style={styles.summaryValue}>{formatEuro(totals.subtotal)}</Text>
          </View>
          {totals.discount > 0 ? (
            <View style={styles.summaryRow}>
              <Text style={styles.summaryLabel}>{t("pdf.budget.discount")}</Text>
              <Text style={styles.summaryValue}>{`-${formatEuro(totals.discount)}`}</Text>
            </View>
          ) : null}
          <View style={styles.summaryRow}>
            <Text style={styles.summaryLabel}>{t("pdf.budget.taxBase")}</Text>
            <Text style={styles.summaryValue}>{formatEuro(totals.base)}</Text>
          </View>
          <View style={styles.summaryRow}>
            <Text style={styles.summaryLabel}>{t("pdf.budget.taxLabel", { rate: twoDecimals(budget.taxRate) })}</Text>
            <Text style={styles.summaryValue}>{formatEuro(totals.tax)}</Text>
          </View>
          <View style={styles.totalRow}>
            <Text style={styles.totalLabel}>{t("pdf.budget.total")}</Text>
            <Text style={styles.totalValue}>{formatEuro(totals.total)}</Text>
          </View>
        </View>
        {notes ? (
          <View style={styles.notesBox}>
            <Text style={styles.boxTitle}>{t("pdf.budget.notesTitle")}</Text>
            <Text style={styles.notes}>{notes}</Text>
          </View>
        ) : null}
        <PdfPageFooter bottom={22} side={32} middleText={issueDate} />
      </Page>
    </Document>
  );
}

// Names in any Latin, Greek or Cyrillic script print as written: when a text of the document
// lies outside the standard font, every text may fall back to the embedded font.
export function BudgetPDF(props: BudgetPDFProps) {
  return (
    <FontPlanProvider value={fontPlanFor(props)}>
      <BudgetDocument {...props} />
    </FontPlanProvider>
  );
}
