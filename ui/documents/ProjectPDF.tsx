import { Document, Page, StyleSheet, Text, View } from "@react-pdf/renderer";
import { formatDisplayDate } from "../data/text/format";
import { t } from "../data/text/i18n";
import { getCompanyDisplayName } from "../data/settings/settings";
import type { Task } from "../data/workspace/types";
import { sheetPriorityTones, sheetStatusTones } from "./badges";
import { FontPlanProvider, fontPlanFor, stylesHook, type FontPlan } from "./fonts";
import { displayDateCache } from "./dateText";
import { textHeight } from "./measure";
import { cellText, paginate, partHasBlock, partTexts, type CellText, type FlowRow, type PlacedPart, type RowLayout, type RowPart } from "./pagination";
import { PdfHeader, estimateHeaderHeight } from "./PdfHeader";
import { PageBody } from "./PageBody";
import { PdfPageFooter } from "./PdfPageFooter";
import {
  byOrderThenCreated,
  formatDimensions,
  noteLineCount,
  notesText,
  priorityKey,
  priorityLabelKeys,
  projectTaskStatusKey,
  statusLabelKeys,
  textOrDash,
  trimmedOrDash,
} from "./textRules";
import type { ProjectPDFProps } from "./types";

const muted = "#6B7280";
const rule = "#E5E7EB";

// Minimum height of a task row: 52 characters an estimated line, 10 pt a line plus 12, at least 30.
export function taskRowMinHeight(notes: string): number {
  return Math.max(30, noteLineCount(notes, 52) * 10 + 12);
}

const columns = [
  { key: "colTasks", width: "16%" },
  { key: "colStart", width: "8%" },
  { key: "colEnd", width: "8%" },
  { key: "colDays", width: "6%", center: true },
  { key: "colResponsible", width: "13%" },
  { key: "colStatus", width: "8%" },
  { key: "colNotes", width: "41%", last: true },
] as const;

const createStyles = (f: FontPlan) =>
  StyleSheet.create({
  page: { ...f.regular, paddingTop: 34, paddingRight: 34, paddingBottom: 34, paddingLeft: 34, fontSize: 9, color: "#1F2937" },
  titleBlock: { flexDirection: "row", alignItems: "flex-start", justifyContent: "space-between", marginBottom: 16 },
  titleLeft: { flexGrow: 1, flexShrink: 1, paddingRight: 12 },
  title: { ...f.bold, fontSize: 18, marginBottom: 4 },
  clientName: { fontSize: 11, color: muted, marginBottom: 8 },
  priority: { borderWidth: 1, borderStyle: "solid", borderRadius: 999, paddingTop: 4, paddingBottom: 4, paddingLeft: 10, paddingRight: 10, marginTop: 2 },
  priorityText: { ...f.bold, fontSize: 8, textTransform: "uppercase" },
  section: { marginBottom: 10 },
  sectionTitle: { ...f.bold, fontSize: 9, marginBottom: 7 },
  dataBox: { borderWidth: 1, borderStyle: "solid", borderColor: rule, borderRadius: 3, padding: 6, backgroundColor: "#FAFAFA", flexDirection: "row", alignItems: "stretch" },
  dataBlock: { paddingTop: 4, paddingBottom: 4, paddingLeft: 8, paddingRight: 8, borderRightWidth: 1, borderRightStyle: "solid", borderRightColor: rule, justifyContent: "center" },
  dataBlockLast: { paddingTop: 4, paddingBottom: 4, paddingLeft: 8, paddingRight: 8, justifyContent: "center" },
  label: { fontSize: 7, color: muted, textTransform: "uppercase", letterSpacing: 0.2, marginBottom: 4 },
  value: { fontSize: 9, lineHeight: 1.35 },
  dateRow: { flexDirection: "row", alignItems: "center", justifyContent: "space-between", marginBottom: 6 },
  deliveryRow: { flexDirection: "row", alignItems: "center", justifyContent: "space-between", backgroundColor: "#FEF3C7", borderWidth: 0.75, borderStyle: "solid", borderColor: "#FCD34D", borderRadius: 4, paddingTop: 3, paddingBottom: 3, paddingLeft: 6, paddingRight: 6 },
  startLabel: { ...f.bold, fontSize: 8, color: muted, marginRight: 10 },
  startValue: { ...f.bold, fontSize: 9 },
  deliveryLabel: { ...f.bold, fontSize: 8, color: "#92400E", marginRight: 10 },
  deliveryValue: { ...f.bold, fontSize: 9, color: "#92400E" },
  headRow: { flexDirection: "row", backgroundColor: "#F3F4F6", borderBottomWidth: 1, borderBottomStyle: "solid", borderBottomColor: rule, paddingTop: 5, paddingBottom: 5, paddingLeft: 4, paddingRight: 4 },
  headText: { ...f.bold, fontSize: 7.5, color: muted, textTransform: "uppercase" },
  row: { flexDirection: "row", alignItems: "flex-start", borderBottomWidth: 0.5, borderBottomStyle: "solid", borderBottomColor: rule, paddingTop: 7, paddingBottom: 10, paddingLeft: 4, paddingRight: 4 },
  cellText: { fontSize: 8, lineHeight: 1.25 },
  notesText: { fontSize: 8, lineHeight: 1.3 },
  emptyText: { fontSize: 8, color: muted },
  statusPill: { alignSelf: "flex-start", borderWidth: 0.75, borderStyle: "solid", borderRadius: 999, paddingTop: 2, paddingBottom: 2, paddingLeft: 6, paddingRight: 6 },
  statusText: { ...f.bold, fontSize: 7, textTransform: "uppercase", letterSpacing: 0.2 },
  });
const useStyles = stylesHook(createStyles);

// A4 landscape inside 34 pt of padding.
const contentWidth = 841.89 - 68;
const contentHeight = 595.28 - 68;
const rowInnerWidth = contentWidth - 8;
const cellLine = { size: 8, lineHeight: 1.25 };
const notesLine = { size: 8, lineHeight: 1.3 };
const statusLabel = { size: 7, bold: true, upper: true, letterSpacing: 0.2 };
const headLabel = { size: 7.5, bold: true, upper: true };
// Rows: 7 above the content, 10 below it and the 0.5 rule.
const rowTop = 7;
const rowBottom = 10 + 0.5;

function columnWidth(percent: number, rightPadding = 4): number {
  return (rowInnerWidth * percent) / 100 - rightPadding;
}

const [titleColumn, startColumn, endColumn, daysColumn, responsibleColumn, statusColumn, notesColumn] = columns;
const widthOf = (column: (typeof columns)[number]) => columnWidth(parseFloat(column.width), "last" in column ? 0 : 4);
const pillTextWidth = widthOf(statusColumn) - 13.5;

interface PreparedRow {
  task: Task;
  status: ReturnType<typeof projectTaskStatusKey>;
  // The printed lines of each cell, in column order.
  title: CellText;
  start: CellText;
  end: CellText;
  days: CellText;
  responsible: CellText;
  label: CellText;
  notes: CellText;
  layout: RowLayout;
}

function prepareRow(task: Task, membersById: Map<string, { name: string }>, dateText: (value: string) => string): PreparedRow {
  const notes = notesText(task.notes);
  const status = projectTaskStatusKey(task.status);
  const days = Number.isFinite(Number(task.durationDays)) ? String(Math.round(Number(task.durationDays))) : "0";
  const label = cellText(t(statusLabelKeys[status]), pillTextWidth, statusLabel);
  const row = {
    task,
    status,
    title: cellText(task.title ?? "", widthOf(titleColumn), cellLine),
    start: cellText(dateText(task.startDateISO), widthOf(startColumn), cellLine),
    end: cellText(dateText(task.endDateISO), widthOf(endColumn), cellLine),
    days: cellText(days, widthOf(daysColumn), cellLine),
    responsible: cellText(responsibleName(task, membersById), widthOf(responsibleColumn), cellLine),
    label,
    notes: cellText(notes, widthOf(notesColumn), notesLine),
  };
  const pill = label.heights.reduce((a, b) => a + b, 0) + 4 + 1.5;
  const layout: RowLayout = {
    cells: [{ texts: [row.title] }, { texts: [row.start] }, { texts: [row.end] }, { texts: [row.days] }, { texts: [row.responsible] }, { block: pill }, { texts: [row.notes] }],
    paddingTop: rowTop,
    paddingBottom: rowBottom,
    minHeight: taskRowMinHeight(notes),
  };
  return { ...row, layout };
}

function headRowHeight(): number {
  return 10 + 1 + Math.max(...columns.map((column) => textHeight(t(`pdf.project.${column.key}`), widthOf(column), headLabel)));
}

// Header, title block and project data of the first page.
function estimateIntroHeight(props: ProjectPDFProps, blocks: { width: string; label: string; value: string }[], hasPriority: boolean): number {
  const header = estimateHeaderHeight(getCompanyDisplayName(props.companySettings, ""), props.companyLogoSrc, t("pdf.project.docType"), contentWidth);
  const titleWidth = contentWidth - 12 - (hasPriority ? 90 : 0);
  const title =
    textHeight(props.project.name ?? "", titleWidth, { size: 18, bold: true }) + 4 + textHeight(trimmedOrDash(props.client?.name), titleWidth, { size: 11 }) + 8;
  const boxInner = contentWidth - 14;
  const blockHeights = blocks.map(
    (block) => 8 + textHeight(block.label, (boxInner * parseFloat(block.width)) / 100 - 17, { size: 7, upper: true, letterSpacing: 0.2 }) + 4 + textHeight(block.value, (boxInner * parseFloat(block.width)) / 100 - 17, { size: 9, lineHeight: 1.35 }),
  );
  const dates = 8 + 9 * 1.15 + 6 + 7.5 + 9 * 1.15;
  const data = 9 * 1.15 + 7 + 14 + Math.max(dates, ...blockHeights) + 10;
  // A point to spare: the engine rounds some of these boxes.
  return header + Math.max(title, hasPriority ? 22 : 0) + 16 + data + 1;
}

function cellStyle(column: (typeof columns)[number]) {
  return {
    width: column.width,
    paddingRight: "last" in column ? 0 : 4,
    ...("center" in column ? { textAlign: "center" as const } : {}),
  };
}

function responsibleName(task: Task, membersById: Map<string, { name: string }>): string {
  const id = typeof task.memberId === "string" ? task.memberId : "";
  if (!id) return "-";
  const member = membersById.get(id);
  return member ? textOrDash(member.name) : "-";
}

// The part of a row on one page: each cell prints the lines that fall there.
function TaskRowPart({ row, part }: { row: PreparedRow; part: RowPart }) {
  const styles = useStyles();
  const tone = sheetStatusTones[row.status];
  const texts = [row.title, row.start, row.end, row.days, row.responsible];
  const textColumns = [titleColumn, startColumn, endColumn, daysColumn, responsibleColumn];
  const lines = (cell: number, text: CellText) => partTexts({ texts: [text] }, part.from[cell], part.to[cell])[0]?.lines ?? null;
  return (
    <View style={[styles.row, { minHeight: part.height, flexShrink: 0 }, part.last ? {} : { paddingBottom: 0, borderBottomWidth: 0 }]}>
      {texts.map((text, i) => {
        const shown = lines(i, text);
        return shown ? (
          <Text key={i} style={[styles.cellText, cellStyle(textColumns[i])]}>{shown.join("\n")}</Text>
        ) : (
          <View key={i} style={cellStyle(textColumns[i])} />
        );
      })}
      <View style={cellStyle(statusColumn)}>
        {partHasBlock(part.from[5], part.to[5]) ? (
          <View style={[styles.statusPill, { backgroundColor: tone.background, borderColor: tone.border }]}>
            <Text style={[styles.statusText, { color: tone.text }]}>{row.label.lines.join("\n")}</Text>
          </View>
        ) : null}
      </View>
      {lines(6, row.notes) ? (
        <Text style={[styles.notesText, cellStyle(notesColumn)]}>{lines(6, row.notes)!.join("\n")}</Text>
      ) : (
        <View style={cellStyle(notesColumn)} />
      )}
    </View>
  );
}

function TableHead() {
  const styles = useStyles();
  return (
    <View style={[styles.headRow, { flexShrink: 0 }]}>
      {columns.map((column) => (
        <Text key={column.key} style={[styles.headText, cellStyle(column)]}>
          {t(`pdf.project.${column.key}`)}
        </Text>
      ))}
    </View>
  );
}

type Flow = { kind: "task"; row: PreparedRow } | { kind: "empty"; text: CellText };

function dataBlocks(project: ProjectPDFProps["project"]) {
  return [
    { width: "14%", label: t("pdf.project.scale"), value: textOrDash(project.scaleModel) },
    { width: "24%", label: t("pdf.project.dimensions"), value: formatDimensions(project.dimensions) },
    { width: "36%", label: t("pdf.project.materials"), value: textOrDash(project.materials) },
  ];
}

// The pages are laid out here, from the printed lines of every cell: each page holds the rows
// that fit it below the table head, and a row that does not fit the space left continues on the
// next page below the head again. The engine then draws every page as planned.
export function planProjectSheet(props: ProjectPDFProps): PlacedPart<Flow>[][] {
  const membersById = new Map((props.members ?? []).map((m) => [m.id, m]));
  const dateText = displayDateCache();
  const rows = byOrderThenCreated(props.tasks ?? []).map((task) => prepareRow(task, membersById, dateText));
  const intro = estimateIntroHeight(props, dataBlocks(props.project), priorityKey(props.project.priority) !== null);
  const head = headRowHeight();
  const emptyText = cellText(t("pdf.project.noTasks"), rowInnerWidth, { size: 8 });
  const flow: FlowRow<Flow>[] =
    rows.length === 0
      ? [{ key: { kind: "empty", text: emptyText }, row: { cells: [{ texts: [emptyText] }], paddingTop: rowTop, paddingBottom: rowBottom, minHeight: 30 }, keepWhole: true }]
      : rows.map((row) => ({ key: { kind: "task", row }, row: row.layout, keepWhole: false }));
  return paginate(flow, (page) => contentHeight - head - (page === 0 ? intro : 0));
}

function ProjectDocument(props: ProjectPDFProps) {
  const styles = useStyles();
  const { client, project, companySettings, companyLogoSrc } = props;
  const priority = priorityKey(project.priority);
  const tone = priority ? sheetPriorityTones[priority] : null;
  const blocks = dataBlocks(project);
  const pages = planProjectSheet(props);
  return (
    <Document>
      {pages.map((parts, pageIndex) => (
        <Page key={pageIndex} size="A4" orientation="landscape" wrap={false} style={styles.page}>
          <PageBody height={contentHeight}>
          {pageIndex === 0 ? (
            <>
              <PdfHeader
                documentType={t("pdf.project.docType")}
                companyName={getCompanyDisplayName(companySettings, "")}
                companyLogo={companyLogoSrc}
                companyCif={companySettings?.company_cif ?? ""}
                companyAddress={companySettings?.company_address ?? ""}
                companyPhone={companySettings?.company_phone ?? ""}
              />
              <View style={styles.titleBlock}>
                <View style={styles.titleLeft}>
                  <Text style={styles.title}>{project.name ?? ""}</Text>
                  <Text style={styles.clientName}>{trimmedOrDash(client?.name)}</Text>
                </View>
                {priority && tone ? (
                  <View style={[styles.priority, { backgroundColor: tone.background, borderColor: tone.border }]}>
                    <Text style={[styles.priorityText, { color: tone.text }]}>{t(priorityLabelKeys[priority])}</Text>
                  </View>
                ) : null}
              </View>
              <View style={styles.section}>
                <Text style={styles.sectionTitle}>{t("pdf.project.dataTitle")}</Text>
                <View style={styles.dataBox}>
                  {blocks.map((block) => (
                    <View key={block.width} style={[styles.dataBlock, { width: block.width }]}>
                      <Text style={styles.label}>{block.label}</Text>
                      <Text style={styles.value}>{block.value}</Text>
                    </View>
                  ))}
                  <View style={[styles.dataBlockLast, { width: "26%" }]}>
                    <View style={styles.dateRow}>
                      <Text style={styles.startLabel}>{t("pdf.project.start")}</Text>
                      <Text style={styles.startValue}>{formatDisplayDate(project.startDateISO)}</Text>
                    </View>
                    <View style={styles.deliveryRow}>
                      <Text style={styles.deliveryLabel}>{t("pdf.project.delivery")}</Text>
                      <Text style={styles.deliveryValue}>{formatDisplayDate(project.deliveryDateISO)}</Text>
                    </View>
                  </View>
                </View>
              </View>
            </>
          ) : null}
          <View>
            <TableHead />
            {parts.map(({ key, part }, index) =>
              key.kind === "task" ? (
                <TaskRowPart key={`${key.row.task.id ?? ""}-${index}`} row={key.row} part={part} />
              ) : (
                <View key="empty" style={[styles.row, { minHeight: part.height, flexShrink: 0 }]}>
                  <Text style={styles.emptyText}>{key.text.lines.join("\n")}</Text>
                </View>
              ),
            )}
          </View>
          </PageBody>
          <PdfPageFooter bottom={20} side={34} pageNumber={pageIndex + 1} pageTotal={pages.length} />
        </Page>
      ))}
    </Document>
  );
}

// Names in any Latin, Greek or Cyrillic script print as written: when a text of the document
// lies outside the standard font, every text may fall back to the embedded font.
export function ProjectPDF(props: ProjectPDFProps) {
  return (
    <FontPlanProvider value={fontPlanFor(props)}>
      <ProjectDocument {...props} />
    </FontPlanProvider>
  );
}
