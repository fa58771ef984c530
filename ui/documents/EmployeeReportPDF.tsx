import { Document, Page, StyleSheet, Text, View } from "@react-pdf/renderer";
import { formatDateRange, formatDisplayDate } from "../data/text/format";
import { t } from "../data/text/i18n";
import { getCompanyDisplayName } from "../data/settings/settings";
import { reportPriorityTones, reportStatusTones } from "./badges";
import { readHexColor, textOnColor } from "./colors";
import { documentToday } from "./fileNames";
import { boldFont, regularFont } from "./fonts";
import { PdfHeader } from "./PdfHeader";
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

const styles = StyleSheet.create({
  page: { ...regularFont, paddingTop: 22, paddingRight: 28, paddingBottom: 84, paddingLeft: 28, fontSize: 8.5, color: "#111827" },
  reportBlock: { marginBottom: 12 },
  bar: { flexDirection: "row", alignItems: "center", backgroundColor: panel, borderWidth: 1, borderStyle: "solid", borderColor: line, borderRadius: 6, paddingTop: 7, paddingBottom: 7, paddingLeft: 9, paddingRight: 9, marginBottom: 6 },
  third: { width: "33.33%", justifyContent: "center" },
  projectLabel: { ...boldFont, fontSize: 9, textTransform: "uppercase" },
  reportTitle: { ...boldFont, fontSize: 11, textTransform: "uppercase", textAlign: "center" },
  employeeBadge: { alignSelf: "flex-end", borderRadius: 999, borderWidth: 1, borderStyle: "solid", paddingTop: 2, paddingBottom: 2, paddingLeft: 8, paddingRight: 8 },
  employeeText: { ...boldFont, fontSize: 10, textTransform: "uppercase" },
  dateLine: { ...boldFont, fontSize: 8.5, marginBottom: 2 },
  group: { marginBottom: 12 },
  groupHeader: { flexDirection: "row", alignItems: "stretch", borderWidth: 1, borderStyle: "solid", borderColor: line, borderRadius: 6, backgroundColor: panel, marginBottom: 4, overflow: "hidden" },
  accent: { width: 4 },
  groupContent: { flexGrow: 1, flexShrink: 1, flexDirection: "row", alignItems: "center", justifyContent: "space-between", paddingTop: 7, paddingBottom: 7, paddingLeft: 9, paddingRight: 9 },
  groupTitleBlock: { flexGrow: 1, flexShrink: 1, paddingRight: 8 },
  eyebrow: { fontSize: 6.8, color: muted, textTransform: "uppercase", marginBottom: 2 },
  groupName: { ...boldFont, fontSize: 10 },
  priorityPill: { flexShrink: 0, borderRadius: 999, borderWidth: 1, borderStyle: "solid", paddingTop: 2, paddingBottom: 2, paddingLeft: 8, paddingRight: 8 },
  priorityText: { ...boldFont, fontSize: 7.2 },
  headRow: { flexDirection: "row", backgroundColor: "#F3F5F7", borderTopWidth: 1, borderTopStyle: "solid", borderTopColor: line, borderBottomWidth: 1, borderBottomStyle: "solid", borderBottomColor: line, paddingTop: 4, paddingBottom: 4, paddingLeft: 5, paddingRight: 5 },
  headText: { ...boldFont, fontSize: 7.4, color: muted, textTransform: "uppercase" },
  row: { flexDirection: "row", alignItems: "flex-start", borderBottomWidth: 0.5, borderBottomStyle: "solid", borderBottomColor: line, paddingTop: 5, paddingBottom: 7, paddingLeft: 5, paddingRight: 5 },
  cellText: { fontSize: 8, lineHeight: 1.25 },
  notesText: { fontSize: 8, lineHeight: 1.3 },
  statusPill: { alignSelf: "flex-start", borderWidth: 0.75, borderStyle: "solid", borderRadius: 999, paddingTop: 2, paddingBottom: 2, paddingLeft: 6, paddingRight: 6 },
  statusText: { ...boldFont, fontSize: 7 },
  emptyRow: { borderBottomWidth: 0.5, borderBottomStyle: "solid", borderBottomColor: line, paddingTop: 8, paddingBottom: 8, paddingLeft: 5, paddingRight: 5 },
  emptyText: { fontSize: 8, color: muted },
});

function cell(columns: [ColumnKey, string][], key: ColumnKey) {
  const width = columns.find(([k]) => k === key)?.[1] ?? "0%";
  return { width, paddingRight: key === "colNotes" ? 0 : 4, ...(key === "colDays" ? { alignItems: "center" as const } : {}) };
}

function TaskRow({ task, columns }: { task: ReportTask; columns: [ColumnKey, string][] }) {
  const notes = notesText(task.notes);
  const status = reportTaskStatusKey(task.status);
  const tone = reportStatusTones[status];
  const days = Number.isFinite(Number(task.durationDays)) ? String(Math.round(Number(task.durationDays))) : "0";
  const hasProject = columns.length === 7;
  return (
    <View wrap={false} style={[styles.row, { minHeight: reportTaskRowMinHeight(notes) }]}>
      <View style={cell(columns, "colTask")}><Text style={styles.cellText}>{task.title ?? ""}</Text></View>
      {hasProject ? (
        <View style={cell(columns, "colProject")}><Text style={styles.cellText}>{task.projectName ?? ""}</Text></View>
      ) : null}
      <View style={cell(columns, "colStart")}><Text style={styles.cellText}>{formatDisplayDate(task.startDateISO)}</Text></View>
      <View style={cell(columns, "colEnd")}><Text style={styles.cellText}>{formatDisplayDate(task.endDateISO)}</Text></View>
      <View style={cell(columns, "colDays")}><Text style={styles.cellText}>{days}</Text></View>
      <View style={cell(columns, "colStatus")}>
        <View style={[styles.statusPill, { backgroundColor: tone.background, borderColor: tone.border }]}>
          <Text style={[styles.statusText, { color: tone.text }]}>{t(statusLabelKeys[status])}</Text>
        </View>
      </View>
      <View style={cell(columns, "colNotes")}><Text style={styles.notesText}>{notes}</Text></View>
    </View>
  );
}

function EmptyRow({ text }: { text: string }) {
  return (
    <View wrap={false} style={styles.emptyRow}>
      <Text style={styles.emptyText}>{text}</Text>
    </View>
  );
}

function GroupHeader({ group }: { group: TaskReportGroup }) {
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
  return (
    <View style={styles.headRow}>
      {columns.map(([key]) => (
        <View key={key} style={cell(columns, key)}>
          <Text style={styles.headText}>{t(`pdf.report.${key}`)}</Text>
        </View>
      ))}
    </View>
  );
}

function Group({ group, columns }: { group: TaskReportGroup; columns: [ColumnKey, string][] }) {
  const tasks = Array.isArray(group.tasks) ? group.tasks : [];
  const [first, ...rest] = tasks;
  return (
    <View style={styles.group}>
      <View wrap={false}>
        <GroupHeader group={group} />
        <HeadRow columns={columns} />
        {first ? <TaskRow task={first} columns={columns} /> : <EmptyRow text={t("pdf.report.noTasksProject")} />}
      </View>
      {rest.map((task, i) => (
        <TaskRow key={task.id ?? i} task={task} columns={columns} />
      ))}
    </View>
  );
}

export function EmployeeReportPDF({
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
}: EmployeeReportPDFProps) {
  const columns = showProjectColumn ? withProject : withoutProject;
  const badgeColor = readHexColor(employeeColorHex, fallbackColor);
  const list = Array.isArray(groups) ? groups : [];
  return (
    <Document>
      <Page size="A4" orientation="landscape" style={styles.page}>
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
        {list.length === 0 ? (
          <EmptyRow text={t("pdf.report.noTasks")} />
        ) : (
          list.map((group, i) => <Group key={`${group.projectId}-${i}`} group={group} columns={columns} />)
        )}
        <PdfPageFooter bottom={22} side={28} middleText={formatDisplayDate(documentToday())} />
      </Page>
    </Document>
  );
}
