import { Document, Page, StyleSheet, Text, View } from "@react-pdf/renderer";
import { Fragment } from "react";
import { formatDateRange, formatDisplayDate } from "../data/text/format";
import { t } from "../data/text/i18n";
import { getCompanyDisplayName } from "../data/settings/settings";
import { displayDateCache } from "./dateText";
import { lineHeightOf, textHeight, textWidth } from "./measure";
import { cellText, paginate, partHasBlock, partTexts, type CellText, type FlowRow, type PlacedPart, type RowLayout, type RowPart } from "./pagination";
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
  groupHeader: { flexShrink: 0, flexDirection: "row", alignItems: "stretch", borderWidth: 1, borderStyle: "solid", borderColor: line, borderRadius: 6, backgroundColor: panel, marginBottom: 4, overflow: "hidden" },
  accent: { width: 4 },
  groupContent: { flexGrow: 1, flexShrink: 1, flexDirection: "row", alignItems: "center", justifyContent: "space-between", paddingTop: 7, paddingBottom: 7, paddingLeft: 9, paddingRight: 9 },
  groupTitleBlock: { flexGrow: 1, flexShrink: 1, paddingRight: 8 },
  eyebrow: { fontSize: 6.8, color: muted, textTransform: "uppercase", marginBottom: 2 },
  groupName: { ...f.bold, fontSize: 10 },
  priorityPill: { flexShrink: 0, borderRadius: 999, borderWidth: 1, borderStyle: "solid", paddingTop: 2, paddingBottom: 2, paddingLeft: 8, paddingRight: 8 },
  priorityText: { ...f.bold, fontSize: 7.2 },
  headRow: { flexShrink: 0, flexDirection: "row", backgroundColor: "#F3F5F7", borderTopWidth: 1, borderTopStyle: "solid", borderTopColor: line, borderBottomWidth: 1, borderBottomStyle: "solid", borderBottomColor: line, paddingTop: 4, paddingBottom: 4, paddingLeft: 5, paddingRight: 5 },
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

// A4 landscape inside the report's padding (28 at the sides, 22 at the top, 84 at the bottom).
const contentWidth = 841.89 - 56;
const contentHeight = 595.28 - 22 - 84;
const rowInnerWidth = contentWidth - 10;
const cellLine = { size: 8, lineHeight: 1.25 };
const notesLine = { size: 8, lineHeight: 1.3 };
const statusLabel = { size: 7, bold: true };
// Rows: 5 above the content, 7 below it and the 0.5 rule.
const rowTop = 5;
const rowBottom = 7 + 0.5;

function columnWidth(columns: [ColumnKey, string][], key: ColumnKey): number {
  const percent = parseFloat(columns.find(([k]) => k === key)?.[1] ?? "0");
  return (rowInnerWidth * percent) / 100 - (key === "colNotes" ? 0 : 4);
}

type DateText = (value: string) => string;

// A task row's printed lines, cell by cell in column order (the status badge apart).
interface PreparedTask {
  task: ReportTask;
  status: ReturnType<typeof reportTaskStatusKey>;
  texts: { key: ColumnKey; text: CellText }[];
  label: CellText;
  notes: CellText;
  layout: RowLayout;
}

function prepareTask(task: ReportTask, columns: [ColumnKey, string][], dateText: DateText): PreparedTask {
  const notes = notesText(task.notes);
  const status = reportTaskStatusKey(task.status);
  const days = Number.isFinite(Number(task.durationDays)) ? String(Math.round(Number(task.durationDays))) : "0";
  const values: [ColumnKey, string][] = [
    ["colTask", task.title ?? ""],
    ...(columns.length === 7 ? ([["colProject", task.projectName ?? ""]] as [ColumnKey, string][]) : []),
    ["colStart", dateText(task.startDateISO)],
    ["colEnd", dateText(task.endDateISO)],
    ["colDays", days],
  ];
  const texts = values.map(([key, value]) => ({ key, text: cellText(value, columnWidth(columns, key), cellLine) }));
  const label = cellText(t(statusLabelKeys[status]), columnWidth(columns, "colStatus") - 13.5, statusLabel);
  const notesCell = cellText(notes, columnWidth(columns, "colNotes"), notesLine);
  const pill = label.heights.reduce((a, b) => a + b, 0) + 4 + 1.5;
  return {
    task,
    status,
    texts,
    label,
    notes: notesCell,
    layout: {
      cells: [...texts.map(({ text }) => ({ texts: [text] })), { block: pill }, { texts: [notesCell] }],
      paddingTop: rowTop,
      paddingBottom: rowBottom,
      minHeight: reportTaskRowMinHeight(notes),
    },
  };
}

function TaskRowPart({ row, part, columns, after }: { row: PreparedTask; part: RowPart; columns: [ColumnKey, string][]; after: number }) {
  const styles = useStyles();
  const tone = reportStatusTones[row.status];
  const pillCell = row.texts.length;
  const notesShown = partTexts({ texts: [row.notes] }, part.from[pillCell + 1], part.to[pillCell + 1])[0]?.lines;
  return (
    <View style={[styles.row, { minHeight: part.height, flexShrink: 0, marginBottom: after }, part.last ? {} : { paddingBottom: 0, borderBottomWidth: 0 }]}>
      {row.texts.map(({ key, text }, i) => {
        const shown = partTexts({ texts: [text] }, part.from[i], part.to[i])[0]?.lines;
        return shown ? (
          <Text key={key} style={[styles.cellText, cell(columns, key)]}>{shown.join("\n")}</Text>
        ) : (
          <View key={key} style={cell(columns, key)} />
        );
      })}
      <View style={cell(columns, "colStatus")}>
        {partHasBlock(part.from[pillCell], part.to[pillCell]) ? (
          <View style={[styles.statusPill, { backgroundColor: tone.background, borderColor: tone.border }]}>
            <Text style={[styles.statusText, { color: tone.text }]}>{row.label.lines.join("\n")}</Text>
          </View>
        ) : null}
      </View>
      {notesShown ? (
        <Text style={[styles.notesText, cell(columns, "colNotes")]}>{notesShown.join("\n")}</Text>
      ) : (
        <View style={cell(columns, "colNotes")} />
      )}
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


// The group's header and table head, which stand above its first row on one page.
function leadHeight(group: TaskReportGroup, columns: [ColumnKey, string][]): number {
  const priority = priorityKey(group.projectPriority);
  const pillWidth = priority ? textWidth(t(priorityLabelKeys[priority]), { size: 7.2, bold: true }) + 18 : 0;
  const nameWidth = contentWidth - 2 - 4 - 18 - 8 - pillWidth;
  const titleBlock = lineHeightOf("P", { size: 6.8 }) + 2 + textHeight(group.projectName ?? "", nameWidth, { size: 10, bold: true });
  const header = 2 + 14 + Math.max(titleBlock, priority ? 13.92 : 0) + 4;
  const head = 8 + 2 + Math.max(...columns.map(([key]) => textHeight(t(`pdf.report.${key}`), columnWidth(columns, key), { size: 7.4, bold: true, upper: true })));
  return header + head;
}

function estimateIntroHeight(props: EmployeeReportPDFProps): number {
  const header = estimateHeaderHeight(getCompanyDisplayName(props.companySettings, ""), props.companyLogoSrc, t("pdf.report.docType"), contentWidth);
  const third = (contentWidth - 20) / 3;
  const bar = 16 + Math.max(
    textHeight(props.projectLabel ?? "", third, { size: 9, bold: true, upper: true }),
    textHeight(t("pdf.report.title"), third, { size: 11, bold: true, upper: true }),
    props.showEmployeeBadge ? 6 + textHeight(props.employeeLabel ?? "", third - 18, { size: 10, bold: true, upper: true }) : 0,
  );
  return header + bar + 6 + lineHeightOf("F", { size: 8.5, bold: true }) + 2 + 12 + 1;
}

type Flow = { group: TaskReportGroup; row: PreparedTask | null; emptyText: CellText | null };

// The pages are laid out here from the printed lines of every cell (see ProjectPDF): a group's
// header, table head and first row open a page together, each later row moves whole to the
// next page when it does not fit, and only a row taller than a whole page is continued.
export function planTaskReport(props: EmployeeReportPDFProps): PlacedPart<Flow>[][] {
  const columns = props.showProjectColumn ? withProject : withoutProject;
  const dateText = displayDateCache();
  const groupList = Array.isArray(props.groups) ? props.groups : [];
  const flow: FlowRow<Flow>[] = [];
  for (const group of groupList) {
    const tasks = Array.isArray(group.tasks) ? group.tasks : [];
    const lead = leadHeight(group, columns);
    if (tasks.length === 0) {
      const emptyText = cellText(t("pdf.report.noTasksProject"), rowInnerWidth, { size: 8 });
      flow.push({ key: { group, row: null, emptyText }, row: { cells: [{ texts: [emptyText] }], paddingTop: 8, paddingBottom: 8.5, minHeight: 0 }, lead, after: 12, keepWhole: true });
      continue;
    }
    tasks.forEach((task, i) => {
      const row = prepareTask(task, columns, dateText);
      flow.push({ key: { group, row, emptyText: null }, row: row.layout, lead: i === 0 ? lead : 0, after: i === tasks.length - 1 ? 12 : 0, keepWhole: true });
    });
  }
  if (flow.length === 0) return [[]];
  const intro = estimateIntroHeight(props);
  return paginate(flow, (page) => contentHeight - (page === 0 ? intro : 0));
}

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
    companySettings,
    companyLogoSrc,
  } = props;
  const columns = showProjectColumn ? withProject : withoutProject;
  const badgeColor = readHexColor(employeeColorHex, fallbackColor);
  const pages = planTaskReport(props);
  const noGroups = pages.length === 1 && pages[0].length === 0;
  const today = formatDisplayDate(documentToday());
  return (
    <Document>
      {pages.map((parts, pageIndex) => (
        <Page key={pageIndex} size="A4" orientation="landscape" wrap={false} style={styles.page}>
          <PageBody height={contentHeight}>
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
              {noGroups ? <EmptyRow text={t("pdf.report.noTasks")} /> : null}
            </>
          ) : null}
          {parts.map(({ key, part, withLead, after }, index) => (
            <Fragment key={index}>
              {withLead ? <GroupHeader group={key.group} /> : null}
              {withLead ? <HeadRow columns={columns} /> : null}
              {key.row ? (
                <TaskRowPart row={key.row} part={part} columns={columns} after={after} />
              ) : (
                <View style={[styles.emptyRow, { minHeight: part.height, flexShrink: 0, marginBottom: after }]}>
                  <Text style={styles.emptyText}>{key.emptyText!.lines.join("\n")}</Text>
                </View>
              )}
            </Fragment>
          ))}
          </PageBody>
          <PdfPageFooter bottom={22} side={28} middleText={today} pageNumber={pageIndex + 1} pageTotal={pages.length} />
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
