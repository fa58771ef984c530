import { Document, Page, StyleSheet, Text, View } from "@react-pdf/renderer";
import type { ReactNode } from "react";
import { formatDisplayDate } from "../data/text/format";
import { t } from "../data/text/i18n";
import { getCompanyDisplayName } from "../data/settings/settings";
import type { Task } from "../data/workspace/types";
import { sheetPriorityTones, sheetStatusTones } from "./badges";
import { FontPlanProvider, fontPlanFor, stylesHook, type FontPlan } from "./fonts";
import { displayDateCache } from "./dateText";
import { lineCount, paginate, textHeight } from "./measure";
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
const headRowHeight = 5 + 5 + 7.5 * 1.1 + 1;
// The estimates leave this much of each page unused, so a page the engine lays out a little
// taller than estimated still holds its rows.
const fill = 0.975;

function columnWidth(percent: number, rightPadding = 4): number {
  return (rowInnerWidth * percent) / 100 - rightPadding;
}

interface PreparedRow {
  task: Task;
  responsible: string;
  notes: string;
  status: ReturnType<typeof projectTaskStatusKey>;
}

function estimateRowHeight(row: PreparedRow): number {
  const cellLine = 8 * 1.25;
  const label = t(statusLabelKeys[row.status]);
  const pill = lineCount(label, columnWidth(8) - 13.5, { size: 7, bold: true, upper: true, letterSpacing: 0.2 }) * 7 * 1.1 + 5.5;
  const content = Math.max(
    textHeight(row.task.title ?? "", columnWidth(16), { size: 8, lineHeight: 1.25 }),
    cellLine,
    textHeight(row.responsible, columnWidth(13), { size: 8, lineHeight: 1.25 }),
    pill,
    textHeight(row.notes, columnWidth(41, 0), { size: 8, lineHeight: 1.3 }),
  );
  return Math.max(taskRowMinHeight(row.notes), content + 17) + 0.5;
}

// Header, title block and project data of the first page.
function estimateIntroHeight(props: ProjectPDFProps, blocks: { width: string; value: string }[], hasPriority: boolean): number {
  const header = estimateHeaderHeight(getCompanyDisplayName(props.companySettings, ""), props.companyLogoSrc, t("pdf.project.docType"), contentWidth);
  const titleWidth = contentWidth - 12 - (hasPriority ? 90 : 0);
  const title =
    textHeight(props.project.name ?? "", titleWidth, { size: 18, bold: true }) + 4 + textHeight(trimmedOrDash(props.client?.name), titleWidth, { size: 11 }) + 8;
  const boxInner = contentWidth - 14;
  const blockHeights = blocks.map((block) => 8 + 7 * 1.1 + 4 + textHeight(block.value, (boxInner * parseFloat(block.width)) / 100 - 17, { size: 9, lineHeight: 1.35 }));
  const dates = 8 + 9 * 1.1 + 6 + 7.5 + 9 * 1.1;
  const data = 9 * 1.1 + 7 + 14 + Math.max(dates, ...blockHeights) + 10;
  return header + Math.max(title, hasPriority ? 22 : 0) + 16 + data;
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

const [titleColumn, startColumn, endColumn, daysColumn, responsibleColumn, statusColumn, notesColumn] = columns;

function TaskRow({ row, dateText }: { row: PreparedRow; dateText: (value: string) => string }) {
  const styles = useStyles();
  const { task, responsible, notes, status } = row;
  const tone = sheetStatusTones[status];
  const days = Number.isFinite(Number(task.durationDays)) ? String(Math.round(Number(task.durationDays))) : "0";
  return (
    <View style={[styles.row, { minHeight: taskRowMinHeight(notes) }]}>
      <Text style={[styles.cellText, cellStyle(titleColumn)]}>{task.title ?? ""}</Text>
      <Text style={[styles.cellText, cellStyle(startColumn)]}>{dateText(task.startDateISO)}</Text>
      <Text style={[styles.cellText, cellStyle(endColumn)]}>{dateText(task.endDateISO)}</Text>
      <Text style={[styles.cellText, cellStyle(daysColumn)]}>{days}</Text>
      <Text style={[styles.cellText, cellStyle(responsibleColumn)]}>{responsible}</Text>
      <View style={cellStyle(statusColumn)}>
        <View style={[styles.statusPill, { backgroundColor: tone.background, borderColor: tone.border }]}>
          <Text style={[styles.statusText, { color: tone.text }]}>{t(statusLabelKeys[status])}</Text>
        </View>
      </View>
      <Text style={[styles.notesText, cellStyle(notesColumn)]}>{notes}</Text>
    </View>
  );
}

function Body({ planned, children }: { planned: boolean; children: ReactNode }) {
  return planned ? <PageBody height={contentHeight}>{children}</PageBody> : <>{children}</>;
}

function TableHead() {
  const styles = useStyles();
  return (
    <View fixed style={styles.headRow}>
      {columns.map((column) => (
        <Text key={column.key} style={[styles.headText, cellStyle(column)]}>
          {t(`pdf.project.${column.key}`)}
        </Text>
      ))}
    </View>
  );
}

// Long task tables are split into pages here, from measured text and estimated row heights,
// so the engine lays out each page once instead of re-flowing the whole rest of the table at
// every page break. Each page repeats the table head. When a single row is taller than a page,
// the pages are left to the engine's own breaking (the head still repeats, rows may split).
function ProjectDocument(props: ProjectPDFProps) {
  const styles = useStyles();
  const { client, project, tasks, members, companySettings, companyLogoSrc } = props;
  const membersById = new Map((members ?? []).map((m) => [m.id, m]));
  const rows: PreparedRow[] = byOrderThenCreated(tasks ?? []).map((task) => ({
    task,
    responsible: responsibleName(task, membersById),
    notes: notesText(task.notes),
    status: projectTaskStatusKey(task.status),
  }));
  const priority = priorityKey(project.priority);
  const tone = priority ? sheetPriorityTones[priority] : null;
  const blocks = [
    { width: "14%", label: t("pdf.project.scale"), value: textOrDash(project.scaleModel) },
    { width: "24%", label: t("pdf.project.dimensions"), value: formatDimensions(project.dimensions) },
    { width: "36%", label: t("pdf.project.materials"), value: textOrDash(project.materials) },
  ];
  const intro = estimateIntroHeight(props, blocks, priority !== null);
  const capacity = (contentHeight - headRowHeight) * fill;
  const heights = new Map(rows.map((row) => [row, estimateRowHeight(row)]));
  const planned = rows.every((row) => heights.get(row)! <= capacity);
  const pages = paginate(rows, (row) => heights.get(row)!, (contentHeight - intro - headRowHeight) * fill, capacity);
  const dateText = displayDateCache();
  return (
    <Document>
      {pages.map((pageRows, pageIndex) => (
        <Page key={pageIndex} size="A4" orientation="landscape" wrap={!planned} style={styles.page}>
          <Body planned={planned}>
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
            {rows.length === 0 ? (
              <View style={[styles.row, { minHeight: 30 }]}>
                <Text style={styles.emptyText}>{t("pdf.project.noTasks")}</Text>
              </View>
            ) : (
              pageRows.map((row, index) => <TaskRow key={row.task.id ?? index} row={row} dateText={dateText} />)
            )}
          </View>
          </Body>
          {planned ? (
            <PdfPageFooter bottom={20} side={34} pageNumber={pageIndex + 1} pageTotal={pages.length} />
          ) : (
            <PdfPageFooter bottom={20} side={34} />
          )}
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
