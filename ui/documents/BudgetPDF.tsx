import { Document, Page, StyleSheet, Text, View } from "@react-pdf/renderer";
import { formatDisplayDate } from "../data/text/format";
import { t } from "../data/text/i18n";
import { getCompanyDisplayName, resolveLogoSource } from "../data/settings/settings";
import { budgetStatusKey, budgetStatusTones, sheetPriorityTones } from "./badges";
import { budgetLineAmount, budgetReference, budgetTotals, formatEuro, twoDecimals } from "./budgetMath";
import { documentToday } from "./fileNames";
import { FontPlanProvider, fontPlanFor, stylesHook, type FontPlan } from "./fonts";
import { PdfHeader, estimateHeaderHeight } from "./PdfHeader";
import { PageBody } from "./PageBody";
import { textHeight, textWidth } from "./measure";
import { cellText, paginate, partTexts, type CellText, type FlowRow, type PlacedPart, type RowLayout, type RowPart } from "./pagination";
import { PdfPageFooter } from "./PdfPageFooter";
import { byOrderThenCreated, priorityKey, priorityLabelKeys } from "./textRules";
import type { BudgetLine } from "../data/workspace/types";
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

// A4 portrait inside the budget's padding (32 at the sides, 26 at the top, 72 at the bottom).
const contentWidth = 595.28 - 64;
const contentHeight = 841.89 - 26 - 72;
const rowInnerWidth = contentWidth - 8;
const cellLine = { size: 8.5, lineHeight: 1.3 };
const conceptLine = { size: 8.5, bold: true, lineHeight: 1.3 };
const lineNotesLine = { size: 7.5, lineHeight: 1.3 };
const boxLine = { size: 9, lineHeight: 1.4 };
const boxTitle = { size: 10, bold: true, upper: true };
const pillLabel = { size: 8, bold: true, upper: true };

const columnWidth = (i: number) => (rowInnerWidth * parseFloat(columns[i].width)) / 100 - columns[i].paddingRight;
const pillHeight = 3 + 3 + 2 + 8 * 1.15;
const pillWidth = (label: string) => textWidth(label, pillLabel) + 20 + 2;

// The client and budget boxes share the width as the engine's flexible boxes do: each takes
// its content's width, plus an equal share of what is left or less its share of what is missing.
function boxHeights(left: string[], right: string[], priorityLabel: string | null): number {
  const texts = [left, right];
  const basis = texts.map((lines, i) =>
    18 + Math.max(textWidth(lines[0], boxTitle), ...lines.slice(1).flatMap((line) => line.split("\n").map((part) => textWidth(part, boxLine))), i === 1 && priorityLabel ? pillWidth(priorityLabel) + 6 : 0),
  );
  const available = contentWidth - 16;
  const total = basis[0] + basis[1];
  const widths = basis.map((b) => (total <= available ? b + (available - total) / 2 : b - ((total - available) * b) / total));
  return Math.max(
    ...texts.map((lines, i) => {
      const inner = widths[i] - 18;
      const body = lines.slice(1).reduce((sum, line) => sum + textHeight(line, inner, boxLine) + 2, 0);
      return 2 + 14 + textHeight(lines[0], inner, boxTitle) + 6 + body + (i === 1 && priorityLabel ? 4 + pillHeight : 0);
    }),
  );
}

interface PreparedLine {
  line: BudgetLine;
  index: number;
  cells: CellText[][];
  layout: RowLayout;
}

function prepareLine(line: BudgetLine, index: number): PreparedLine {
  const lineNotes = nonBlank(line.notes);
  const concept = [cellText(line.concept ? line.concept : "-", columnWidth(1), conceptLine)];
  if (lineNotes) concept.push(cellText(lineNotes, columnWidth(1), lineNotesLine, 2));
  const cells = [
    [cellText(String(line.order ?? ""), columnWidth(0), cellLine)],
    concept,
    [cellText(twoDecimals(line.quantity), columnWidth(2), cellLine)],
    [cellText(formatEuro(line.unitPrice), columnWidth(3), cellLine)],
    [cellText(formatEuro(budgetLineAmount(line)), columnWidth(4), cellLine)],
  ];
  return { line, index, cells, layout: { cells: cells.map((texts) => ({ texts })), paddingTop: 6, paddingBottom: 7.5, minHeight: 28 } };
}

type Flow = { kind: "line"; line: PreparedLine } | { kind: "empty"; text: CellText } | { kind: "summary" } | { kind: "notes"; texts: CellText[] };

function LinePart({ prepared, part }: { prepared: PreparedLine; part: RowPart }) {
  const styles = useStyles();
  const textStyle = (cell: number, text: number) =>
    cell === 1 ? (text === 0 ? styles.concept : styles.lineNotes) : cell === 4 ? [styles.cell, { textAlign: "right" as const }] : styles.cell;
  return (
    <View
      style={[
        styles.row,
        { minHeight: part.height, flexShrink: 0 },
        prepared.index % 2 === 1 ? { backgroundColor: boxBackground } : {},
        part.last ? {} : { paddingBottom: 0, borderBottomWidth: 0 },
      ]}
    >
      {prepared.cells.map((texts, c) => (
        <View key={c} style={{ width: columns[c].width, paddingRight: columns[c].paddingRight }}>
          {partTexts({ texts }, part.from[c], part.to[c]).map(({ lines, opens, index }) => (
            <Text key={index} style={[textStyle(c, index), index > 0 && !opens ? { marginTop: 0 } : {}].flat()}>
              {lines.join("\n")}
            </Text>
          ))}
        </View>
      ))}
    </View>
  );
}

function Summary({ totals, taxRate }: { totals: ReturnType<typeof budgetTotals>; taxRate: number }) {
  const styles = useStyles();
  return (
    <View style={styles.summary}>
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
        <Text style={styles.summaryLabel}>{t("pdf.budget.taxLabel", { rate: twoDecimals(taxRate) })}</Text>
        <Text style={styles.summaryValue}>{formatEuro(totals.tax)}</Text>
      </View>
      <View style={styles.totalRow}>
        <Text style={styles.totalLabel}>{t("pdf.budget.total")}</Text>
        <Text style={styles.totalValue}>{formatEuro(totals.total)}</Text>
      </View>
    </View>
  );
}

// What the budget prints above its table and in its totals, worked out once per rendering.
function budgetTexts({ budget, budgetLines, project, client, companySettings }: BudgetPDFProps) {
  const today = documentToday();
  const issueDate = formatDisplayDate(today);
  const lines = byOrderThenCreated(budgetLines ?? []);
  const status = budgetStatusKey(budget.budgetStatus);
  const priority = priorityKey(project.priority);
  const validUntil = nonBlank(budget.validUntil) ? formatDisplayDate(budget.validUntil) : "-";
  const projectLine = t("pdf.budget.project", { name: project.name ?? "" });
  return {
    issueDate,
    lines,
    totals: budgetTotals(budget, lines),
    status,
    statusLabel: t(`pdf.budgetStatus.${status}`),
    priority,
    priorityLabel: priority ? t(priorityLabelKeys[priority]) : null,
    notes: nonBlank(budget.notes),
    heads: ["#", t("pdf.budget.colConcept"), t("pdf.budget.colQty"), t("pdf.budget.colUnitPrice"), t("pdf.budget.colSubtotal")],
    logo: resolveLogoSource(companySettings),
    reference: budgetReference(project.id, today),
    projectLine,
    clientLines: [
      t("pdf.budget.clientSection"),
      client?.name ?? "",
      ...(client?.cifNif ? [t("pdf.budget.cifNif", { value: client.cifNif })] : []),
      ...(client?.address ? [client.address] : []),
      ...(client?.contactPerson ? [t("pdf.budget.contact", { value: client.contactPerson })] : []),
    ],
    dataLines: [t("pdf.budget.dataSection"), t("pdf.budget.issuedAt", { date: issueDate }), t("pdf.budget.validUntil", { date: validUntil }), projectLine],
  };
}

// The pages are laid out here from the printed lines of every cell (see ProjectPDF): a line
// moves whole to the next page when it does not fit the space left, and only a line taller than
// a whole page is continued; the totals box is never split; the notes continue where they must.
export function planBudget(props: BudgetPDFProps): PlacedPart<Flow>[][] {
  const texts = budgetTexts(props);
  const titleWidth = contentWidth - pillWidth(texts.statusLabel);
  const headingLeft =
    textHeight(t("pdf.budget.title"), titleWidth, { size: 22, bold: true, letterSpacing: 0.5 }) +
    4 +
    textHeight(texts.reference, titleWidth, { size: 9 }) +
    4 +
    textHeight(texts.projectLine, titleWidth, { size: 9 });
  const heading = Math.max(headingLeft, pillHeight) + 8 + boxHeights(texts.clientLines, texts.dataLines, texts.priorityLabel) + 14;
  const tableHead = 12 + 2 + 10 + Math.max(...texts.heads.map((head, i) => textHeight(head, columnWidth(i), { size: 7.5, bold: true, upper: true })));
  const header = estimateHeaderHeight(getCompanyDisplayName(props.companySettings, ""), texts.logo, t("pdf.budget.docType"), contentWidth);
  // A point to spare: the engine rounds some of these boxes.
  const opening = header + heading + tableHead + 1;

  const summaryRows = texts.totals.discount > 0 ? 4 : 3;
  const summaryHeight = 14 + 2 + 20 + summaryRows * (8.5 * 1.1 + 6) + 8 + 1 + 8 + 13 * 1.1;
  const flow: FlowRow<Flow>[] = [];
  if (texts.lines.length === 0) {
    const text = cellText(t("pdf.budget.noLines"), rowInnerWidth, { size: 8.5 });
    flow.push({ key: { kind: "empty", text }, row: { cells: [{ texts: [text] }], paddingTop: 9, paddingBottom: 9.5, minHeight: 0 }, keepWhole: true });
  }
  texts.lines.forEach((line, index) => {
    const prepared = prepareLine(line, index);
    flow.push({ key: { kind: "line", line: prepared }, row: prepared.layout, keepWhole: true });
  });
  flow.push({ key: { kind: "summary" }, row: { cells: [{ block: summaryHeight }], paddingTop: 0, paddingBottom: 0, minHeight: 0 }, keepWhole: true });
  if (texts.notes) {
    const inner = contentWidth - 2 - 20;
    const notes = [cellText(t("pdf.budget.notesTitle"), inner, boxTitle), cellText(texts.notes, inner, { size: 8.5, lineHeight: 1.45 }, 6)];
    flow.push({ key: { kind: "notes", texts: notes }, row: { cells: [{ texts: notes }], paddingTop: 16 + 1 + 8, paddingBottom: 8 + 1, minHeight: 0 }, keepWhole: false });
  }
  return paginate(flow, (page) => contentHeight - (page === 0 ? opening : 0));
}

function BudgetDocument(props: BudgetPDFProps) {
  const styles = useStyles();
  const { budget, companySettings } = props;
  const { issueDate, totals, status, statusLabel, priority, priorityLabel, heads, logo, reference, projectLine, clientLines, dataLines } = budgetTexts(props);
  const pages = planBudget(props);

  return (
    <Document>
      {pages.map((parts, pageIndex) => (
        <Page key={pageIndex} size="A4" wrap={false} style={styles.page}>
          <PageBody height={contentHeight}>
            {pageIndex === 0 ? (
              <>
                <PdfHeader
                  documentType={t("pdf.budget.docType")}
                  companyName={getCompanyDisplayName(companySettings, "")}
                  companyLogo={logo}
                  companyCif={companySettings?.company_cif ?? ""}
                  companyAddress={companySettings?.company_address ?? ""}
                  companyPhone={companySettings?.company_phone ?? ""}
                />
                <View style={styles.head}>
                  <View style={styles.headRow}>
                    <View style={{ flexShrink: 1 }}>
                      <Text style={styles.title}>{t("pdf.budget.title")}</Text>
                      <Text style={styles.subtle}>{reference}</Text>
                      <Text style={styles.subtle}>{projectLine}</Text>
                    </View>
                    <Pill label={statusLabel} tone={budgetStatusTones[status]} />
                  </View>
                  <View style={styles.boxes}>
                    <View style={[styles.box, { marginRight: 8 }]}>
                      {clientLines.map((text, i) => (
                        <Text key={i} style={i === 0 ? styles.boxTitle : styles.boxLine}>
                          {text}
                        </Text>
                      ))}
                    </View>
                    <View style={[styles.box, { marginLeft: 8 }]}>
                      {dataLines.map((text, i) => (
                        <Text key={i} style={i === 0 ? styles.boxTitle : styles.boxLine}>
                          {text}
                        </Text>
                      ))}
                      {priority && priorityLabel ? (
                        <View style={styles.priorityRow}>
                          <View style={{ marginRight: 6 }}>
                            <Pill label={priorityLabel} tone={sheetPriorityTones[priority]} />
                          </View>
                        </View>
                      ) : null}
                    </View>
                  </View>
                </View>
                <View style={[styles.tableHead, { flexShrink: 0 }]}>
                  {heads.map((head, i) => (
                    <View key={i} style={{ width: columns[i].width, paddingRight: columns[i].paddingRight }}>
                      <Text style={[styles.headText, columns[i].textAlign ? { textAlign: columns[i].textAlign } : {}]}>{head}</Text>
                    </View>
                  ))}
                </View>
              </>
            ) : null}
            {parts.map(({ key, part }, index) => {
              if (key.kind === "line") return <LinePart key={index} prepared={key.line} part={part} />;
              if (key.kind === "empty")
                return (
                  <View key={index} style={[styles.emptyRow, { minHeight: part.height, flexShrink: 0 }]}>
                    <Text style={styles.emptyText}>{key.text.lines.join("\n")}</Text>
                  </View>
                );
              if (key.kind === "summary")
                return (
                  <View key={index} style={{ minHeight: part.height, flexShrink: 0 }}>
                    <Summary totals={totals} taxRate={budget.taxRate} />
                  </View>
                );
              const shown = partTexts({ texts: key.texts }, part.from[0], part.to[0]);
              return (
                <View key={index} style={{ minHeight: part.height, flexShrink: 0 }}>
                  <View style={[styles.notesBox, { flexGrow: 1 }, part.last ? {} : { paddingBottom: 0, borderBottomWidth: 0 }]}>
                    {shown.map(({ lines: text, opens, index: which }) => (
                      <Text key={which} style={which === 0 ? styles.boxTitle : [styles.notes, opens ? {} : { marginTop: 0 }]}>
                        {text.join("\n")}
                      </Text>
                    ))}
                  </View>
                </View>
              );
            })}
          </PageBody>
          <PdfPageFooter bottom={22} side={32} middleText={issueDate} pageNumber={pageIndex + 1} pageTotal={pages.length} />
        </Page>
      ))}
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
