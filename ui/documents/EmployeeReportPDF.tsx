import { Document, Page, StyleSheet, Text, View } from "@react-pdf/renderer";
import type { ReactNode } from "react";
import { formatDateRange, formatDisplayDate } from "../data/text/format";
import { t } from "../data/text/i18n";
import { getCompanyDisplayName } from "../data/settings/settings";
import { displayDateCache } from "./dateText";
import { lineCount, paginate, textHeight, textWidth } from "./measure";
import { reportPriorityTones, reportStatusTones } from "./badges";
import { readHexColor, textOnColor } from "./colors";
import { documentToday } from "./fileNames";
import { FontPlanProvider, fontPlanFor, stylesHook, type FontPlan } from "./fonts";
import { PdfHeader, estimateHeaderHeight } from "./PdfHeader";
import { PageBody } from "./PageBody";
import { PdfPageFooter } from "./PdfPageFooter";
import { noteLineCount, notesText, priorityKey, priorityLabelKeys, reportTaskStatusKey, statusLabelKeys } from "./textRules";
import type { EmployeeReportPDFProps, ReportTask, TaskReportGroup } from "./types";

const line = "#D9DEE5";
const panel = "#F8FAFC";
const muted = "#6B7280";
const fallbackColor = "#6B7280";

// Minimum height of a task row: 68 characters an estimated line, 8.5 pt a line plus 10, at least 24.
export function reportTaskRowMinHeight(notes: string): number {
  return Math.max(24, 8.5 * noteLineCount(notes, 68) + 10);
}

type ColumnKey = "colTask" | "colProject" | "colStart" | "colEnd" | "colDays" | "colStatus" | "colNotes";
const withProject: [ColumnKey, string][] = [
  ["colTask", "19%"],
  ["colProject", "16%"],
  ["colStart", "9%"],
  ["colEnd", "9%"],
  ["colDays", "6%"],
  ["colStatus", "10%"],
  ["colNotes", "31%"],
];
const withoutProject: [ColumnKey, string][] = [
  ["colTask", "23%"],
  ["colStart", "10%"],
  ["colEnd", "10%"],
  ["colDays", "7%"],
  ["colStatus", "12%"],
  ["colNotes", "38%"],
];

const createStyles = (f: FontPlan) =>
  StyleSheet.create({
  page: { ...f.regular, paddingTop: 22, paddingRight: 28, paddingBottom: 84, paddingLeft: 28, fontSize: 8.5, color: "#111827" },
  reportBlock: { marginBottom: 12 },
  bar: { flexDirection: "row", alignItems: "center", backgroundColor: panel, borderWidth: 1, borderStyle: "solid", borderColor: line, borderRadius: 6, paddingTop: 7, paddingBottom: 7, paddingLeft: 9, paddingRight: 9, marginBottom: 6 },
  third: { width: "33.33%", justifyContent: "center" },
  projectLabel: { ...f.bold, fontSize: 9, textTransform: "uppercase" },
  reportTitle: { ...f.bold, fontSize: 11, textTransform: "uppercase", textAlign: "center" },
  employeeBadge: { alignSelf: "flex-end", borderRadius: 999, borderWidth: 1, borderStyle: "solid", paddingTop: 2, paddingBottom: 2, paddingLeft: 8, paddingRight: 8 },
  employeeText: { ...f.bold, fontSize: 10, textTransform: "uppercase" },
  dateLine: { ...f.bold, fontSize: 8.5, marginBottom: 2 },
  group: { marginBottom: 12 },
  groupHeader: { flexDirection: "row", alignItems: "stretch", borderWidth: 1, borderStyle: "solid", borderColor: line, borderRadius: 6, backgroundColor: panel, marginBottom: 4, overflow: "hidden" },
  accent: { width: 4 },
  groupContent: { flexGrow: 1, flexShrink: 1, flexDirection: "row", alignItems: "center", justifyContent: "space-between", paddingTop: 7, paddingBottom: 7, paddingLeft: 9, paddingRight: 9 },
  groupTitleBlock: { flexGrow: 1, flexShrink: 1, paddingRight: 8 },
  eyebrow: { fontSize: 6.8, color: muted, textTransform: "uppercase", marginBottom: 2 },
  groupName: { ...f.bold, fontSize: 10 },
  priorityPill: { flexShrink: 0, borderRadius: 999, borderWidth: 1, borderStyle: "solid", paddingTop: 2, paddingBottom: 2, paddingLeft: 8, paddingRight: 8 },
  priorityText: { ...f.bold, fontSize: 7.2 },
  headRow: { flexDirection: "row", backgroundColor: "#F3F5F7", borderTopWidth: 1, borderTopStyle: "solid", borderTopColor: line, borderBottomWidth: 1, borderBottomStyle: "solid", borderBottomColor: line, paddingTop: 4, paddingBottom: 4, paddingLeft: 5, paddingRight: 5 },
  headText: { ...f.bold, fontSize: 7.4, color: muted, textTransform: "uppercase" },
  row: { flexDirection: "row", alignItems: "flex-start", borderBottomWidth: 0.5, borderBottomStyle: "solid", borderBottomColor: line, paddingTop: 5, paddingBottom: 7, paddingLeft: 5, paddingRight: 5 },
  cellText: { fontSize: 8, lineHeight: 1.25 },
  notesText: { fontSize: 8, lineHeight: 1.3 },
  statusPill: { alignSelf: "flex-start", borderWidth: 0.75, borderStyle: "solid", borderRadius: 999, paddingTop: 2, paddingBottom: 2, paddingLeft: 6, paddingRight: 6 },
  statusText: { ...f.bold, fontSize: 7 },
  emptyRow: { borderBottomWidth: 0.5, borderBottomStyle: "solid", borderBottomColor: line, paddingTop: 8, paddingBottom: 8, paddingLeft: 5, paddingRight: 5 },
  emptyText: { fontSize: 8, color: muted },
  });
const useStyles = stylesHook(createStyles);

function cell(columns: [ColumnKey, string][], key: ColumnKey) {
  const width = columns.find(([k]) => k === key)?.[1] ?? "0%";
  return { width, paddingRight: key === "colNotes" ? 0 : 4, ...(key === "colDays" ? { textAlign: "center" as const } : {}) };
}

type DateText = (value: string) => string;

function TaskRow({ task, columns, dateText }: { task: ReportTask; columns: [ColumnKey, string][]; dateText: DateText }) {
  const styles = useStyles();
  const notes = notesText(task.notes);
  const status = reportTaskStatusKey(task.status);
  const tone = reportStatusTones[status];
  const days = Number.isFinite(Number(task.durationDays)) ? String(Math.round(Number(task.durationDays))) : "0";
  const hasProject = columns.length === 7;
  return (
    <View wrap={false} style={[styles.row, { minHeight: reportTaskRowMinHeight(notes) }]}>
      <Text style={[styles.cellText, cell(columns, "colTask")]}>{task.title ?? ""}</Text>
      {hasProject ? <Text style={[styles.cellText, cell(columns, "colProject")]}>{task.projectName ?? ""}</Text> : null}
      <Text style={[styles.cellText, cell(columns, "colStart")]}>{dateText(task.startDateISO)}</Text>
      <Text style={[styles.cellText, cell(columns, "colEnd")]}>{dateText(task.endDateISO)}</Text>
      <Text style={[styles.cellText, cell(columns, "colDays")]}>{days}</Text>
      <View style={cell(columns, "colStatus")}>
        <View style={[styles.statusPill, { backgroundColor: tone.background, borderColor: tone.border }]}>
          <Text style={[styles.statusText, { color: tone.text }]}>{t(statusLabelKeys[status])}</Text>
        </View>
      </View>
      <Text style={[styles.notesText, cell(columns, "colNotes")]}>{notes}</Text>
    </View>
  );
}

function EmptyRow({ text }: { text: string }) {
  const styles = useStyles();
  return (
    <View wrap={false} style={styles.emptyRow}>
      <Text style={styles.emptyText}>{text}</Text>
    </View>
  );
}

function GroupHeader({ group }: { group: TaskReportGroup }) {
  const styles = useStyles();
  const accent = readHexColor(group.projectColorHex, fallbackColor);
  const priority = priorityKey(group.projectPriority);
  const tone = priority ? reportPriorityTones[priority] : null;
  return (
    <View style={styles.groupHeader}>
      <View style={[styles.accent, { backgroundColor: accent }]} />
      <View style={styles.groupContent}>
        <View style={styles.groupTitleBlock}>
          <Text style={styles.eyebrow}>{t("pdf.report.projectEyebrow")}</Text>
          <Text style={styles.groupName}>{group.projectName ?? ""}</Text>
        </View>
        {priority && tone ? (
          <View style={[styles.priorityPill, { backgroundColor: tone.background, borderColor: tone.border }]}>
            <Text style={[styles.priorityText, { color: tone.text }]}>{t(priorityLabelKeys[priority])}</Text>
          </View>
        ) : null}
      </View>
    </View>
  );
}

function HeadRow({ columns }: { columns: [ColumnKey, string][] }) {
  const styles = useStyles();
  return (
    <View style={styles.headRow}>
      {columns.map(([key]) => (
        <Text key={key} style={[styles.headText, cell(columns, key)]}>
          {t(`pdf.report.${key}`)}
        </Text>
      ))}
    </View>
  );
}

// A4 landscape inside the report's padding (28 at the sides, 22 at the top, 84 at the bottom).
const contentWidth = 841.89 - 56;
const contentHeight = 595.28 - 22 - 84;
const rowInnerWidth = contentWidth - 10;
const fill = 0.975;

// What the pages are laid out from: each group's opening (header, table head, first row, kept
// together) and each further row, in order.
interface Piece {
  group: TaskReportGroup;
  groupIndex: number;
  opening: boolean;
  task: ReportTask | null;
  last: boolean;
}

function piecesOf(groups: TaskReportGroup[]): Piece[] {
  const pieces: Piece[] = [];
  groups.forEach((group, groupIndex) => {
    const tasks = Array.isArray(group.tasks) ? group.tasks : [];
    if (tasks.length === 0) {
      pieces.push({ group, groupIndex, opening: true, task: null, last: true });
      return;
    }
    tasks.forEach((task, i) => pieces.push({ group, groupIndex, opening: i === 0, task, last: i === tasks.length - 1 }));
  });
  return pieces;
}

function columnWidth(columns: [ColumnKey, string][], key: ColumnKey): number {
  const percent = parseFloat(columns.find(([k]) => k === key)?.[1] ?? "0");
  return (rowInnerWidth * percent) / 100 - (key === "colNotes" ? 0 : 4);
}

function estimateRowHeight(task: ReportTask, columns: [ColumnKey, string][]): number {
  const notes = notesText(task.notes);
  const line = { size: 8, lineHeight: 1.25 };
  const status = reportTaskStatusKey(task.status);
  const pill = lineCount(t(statusLabelKeys[status]), columnWidth(columns, "colStatus") - 13.5, { size: 7, bold: true }) * 7 * 1.1 + 5.5;
  const content = Math.max(
    textHeight(task.title ?? "", columnWidth(columns, "colTask"), line),
    columns.length === 7 ? textHeight(task.projectName ?? "", columnWidth(columns, "colProject"), line) : 0,
    8 * 1.25,
    pill,
    textHeight(notes, columnWidth(columns, "colNotes"), { size: 8, lineHeight: 1.3 }),
  );
  return Math.max(reportTaskRowMinHeight(notes), content + 12) + 0.5;
}

function estimatePieceHeight(piece: Piece, columns: [ColumnKey, string][]): number {
  let height = piece.task ? estimateRowHeight(piece.task, columns) : 16 + 8 * 1.1 + 0.5;
  if (piece.opening) {
    const priority = priorityKey(piece.group.projectPriority);
    const pillWidth = priority ? textWidth(t(priorityLabelKeys[priority]), { size: 7.2, bold: true }) + 18 : 0;
    const nameWidth = contentWidth - 2 - 4 - 18 - 8 - pillWidth;
    const header = 2 + 14 + 6.8 * 1.1 + 2 + textHeight(piece.group.projectName ?? "", nameWidth, { size: 10, bold: true }) + 4;
    height += header + 8 + 2 + 7.4 * 1.1;
  }
  return height + (piece.last ? 12 : 0);
}

function estimateIntroHeight(props: EmployeeReportPDFProps): number {
  const header = estimateHeaderHeight(getCompanyDisplayName(props.companySettings, ""), props.companyLogoSrc, t("pdf.report.docType"), contentWidth);
  const third = (contentWidth - 20) / 3;
  const bar = 16 + Math.max(
    textHeight(props.projectLabel ?? "", third, { size: 9, bold: true, upper: true }),
    textHeight(t("pdf.report.title"), third, { size: 11, bold: true, upper: true }),
    props.showEmployeeBadge ? 6 + textHeight(props.employeeLabel ?? "", third - 18, { size: 10, bold: true, upper: true }) : 0,
  );
  return header + bar + 6 + 8.5 * 1.1 + 2 + 12;
}

function Body({ planned, children }: { planned: boolean; children: ReactNode }) {
  return planned ? <PageBody height={contentHeight}>{children}</PageBody> : <>{children}</>;
}

// One page's share of a group: the opening when the group starts on this page, then rows.
function GroupPart({ pieces, columns, dateText }: { pieces: Piece[]; columns: [ColumnKey, string][]; dateText: DateText }) {
  const styles = useStyles();
  const [first] = pieces;
  const rows = first.opening ? pieces.slice(1) : pieces;
  const ends = pieces[pieces.length - 1].last;
  return (
    <View style={ends ? styles.group : undefined}>
      {first.opening ? (
        <View wrap={false}>
          <GroupHeader group={first.group} />
          <HeadRow columns={columns} />
          {first.task ? (
            <TaskRow task={first.task} columns={columns} dateText={dateText} />
          ) : (
            <EmptyRow text={t("pdf.report.noTasksProject")} />
          )}
        </View>
      ) : null}
      {rows.map((piece, i) => (
        <TaskRow key={piece.task?.id ?? i} task={piece.task!} columns={columns} dateText={dateText} />
      ))}
    </View>
  );
}

function partsOf(page: Piece[]): Piece[][] {
  const parts: Piece[][] = [];
  for (const piece of page) {
    const current = parts[parts.length - 1];
    if (current && current[0].groupIndex === piece.groupIndex && !piece.opening) current.push(piece);
    else parts.push([piece]);
  }
  return parts;
}

// The pages are laid out here from measured text (see ProjectPDF); a report with a row taller
// than a page is left to the engine's own page breaks.
function ReportDocument(props: EmployeeReportPDFProps) {
  const styles = useStyles();
  const {
    projectLabel,
    showProjectColumn = false,
    employeeLabel,
    showEmployeeBadge = false,
    employeeColorHex,
    startDateISO,
    endDateISO,
    groups,
    companySettings,
    companyLogoSrc,
  } = props;
  const columns = showProjectColumn ? withProject : withoutProject;
  const badgeColor = readHexColor(employeeColorHex, fallbackColor);
  const pieces = piecesOf(Array.isArray(groups) ? groups : []);
  const heights = new Map(pieces.map((piece) => [piece, estimatePieceHeight(piece, columns)]));
  const capacity = contentHeight * fill;
  const planned = pieces.every((piece) => heights.get(piece)! <= capacity);
  const intro = estimateIntroHeight(props);
  const pages = pieces.length === 0 ? [[]] : paginate(pieces, (piece) => heights.get(piece)!, (contentHeight - intro) * fill, capacity);
  const dateText = displayDateCache();
  const today = formatDisplayDate(documentToday());
  return (
    <Document>
      {pages.map((page, pageIndex) => (
        <Page key={pageIndex} size="A4" orientation="landscape" wrap={!planned} style={styles.page}>
          <Body planned={planned}>
          {pageIndex === 0 ? (
            <>
              <PdfHeader
                documentType={t("pdf.report.docType")}
                companyName={getCompanyDisplayName(companySettings, "")}
                companyLogo={companyLogoSrc}
                companyCif={companySettings?.company_cif ?? ""}
                companyAddress={companySettings?.company_address ?? ""}
                companyPhone={companySettings?.company_phone ?? ""}
              />
              <View style={styles.reportBlock}>
                <View style={styles.bar}>
                  <View style={styles.third}>
                    <Text style={styles.projectLabel}>{projectLabel ?? ""}</Text>
                  </View>
                  <View style={styles.third}>
                    <Text style={styles.reportTitle}>{t("pdf.report.title")}</Text>
                  </View>
                  <View style={styles.third}>
                    {showEmployeeBadge ? (
                      <View style={[styles.employeeBadge, { backgroundColor: badgeColor, borderColor: badgeColor }]}>
                        <Text style={[styles.employeeText, { color: textOnColor(badgeColor) }]}>{employeeLabel ?? ""}</Text>
                      </View>
                    ) : null}
                  </View>
                </View>
                <Text style={styles.dateLine}>{`${t("pdf.report.dateLabel")} ${formatDateRange(startDateISO, endDateISO)}`}</Text>
              </View>
              {pieces.length === 0 ? <EmptyRow text={t("pdf.report.noTasks")} /> : null}
            </>
          ) : null}
          {partsOf(page).map((part) => (
            <GroupPart key={`${part[0].groupIndex}-${part[0].task?.id ?? "empty"}`} pieces={part} columns={columns} dateText={dateText} />
          ))}
          </Body>
          {planned ? (
            <PdfPageFooter bottom={22} side={28} middleText={today} pageNumber={pageIndex + 1} pageTotal={pages.length} />
          ) : (
            <PdfPageFooter bottom={22} side={28} middleText={today} />
          )}
        </Page>
      ))}
    </Document>
  );
}

// Names in any Latin, Greek or Cyrillic script print as written: when a text of the document
// lies outside the standard font, every text may fall back to the embedded font.
export function EmployeeReportPDF(props: EmployeeReportPDFProps) {
  return (
    <FontPlanProvider value={fontPlanFor(props)}>
      <ReportDocument {...props} />
    </FontPlanProvider>
  );
}
