import { Document, Page, StyleSheet, Text, View } from "@react-pdf/renderer";
import { holidaysByDay } from "../data/text/holidays";
import { getLocaleTag, t } from "../data/text/i18n";
import { getCompanyDisplayName } from "../data/settings/settings";
import { badgeColors, badgeFontSizes, badgesPerDay, cutName, monthGrid, monthTitle, weekdayNames } from "./calendarGrid";
import { FontPlanProvider, fontPlanFor, stylesHook, type FontPlan } from "./fonts";
import { PdfHeader } from "./PdfHeader";
import { PageBody } from "./PageBody";
import { PdfPageFooter } from "./PdfPageFooter";
import type { DeliveriesByDay, DeliveryCalendarPDFProps, DeliveryEntry } from "./types";

const frameBorder = "#D1D5DB";
const gridLine = "#E5E7EB";
const weekendBackground = "#F3F4F6";
const holidayBackground = "#EEF2FF";
const cellWidth = "14.2857%";

const createStyles = (f: FontPlan) =>
  StyleSheet.create({
  page: { ...f.regular, paddingTop: 18, paddingRight: 24, paddingBottom: 30, paddingLeft: 24, fontSize: 9, color: "#111827" },
  title: { fontSize: 20, marginBottom: 10 },
  frame: { flexGrow: 1, borderWidth: 1, borderStyle: "solid", borderColor: frameBorder },
  weekdayRow: { flexDirection: "row", backgroundColor: "#F3F4F6", borderBottomWidth: 1, borderBottomStyle: "solid", borderBottomColor: frameBorder },
  weekdayCell: { width: cellWidth, paddingTop: 5, paddingBottom: 5, paddingLeft: 4, paddingRight: 4 },
  weekdayText: { ...f.bold, fontSize: 8, textTransform: "uppercase" },
  body: { flexGrow: 1, flexDirection: "column" },
  week: { flexGrow: 1, flexBasis: 0, flexDirection: "row" },
  cell: { width: cellWidth, padding: 4, overflow: "hidden" },
  dayNumber: { flexShrink: 0, ...f.bold, fontSize: 9, marginBottom: 3 },
  badge: { flexShrink: 0, borderWidth: 0.8, borderStyle: "solid", borderRadius: 3, paddingLeft: 3, paddingRight: 3, paddingTop: 2.6, paddingBottom: 2.6, marginBottom: 2 },
  badgeProject: { ...f.bold, lineHeight: 1.15, color: "#111827" },
  badgeClient: { lineHeight: 1.15, marginTop: 1.5, color: "#111827" },
  holiday: { flexShrink: 0, fontSize: 6.2, color: "#4338CA", lineHeight: 1.2, marginTop: 2 },
  more: { flexShrink: 0, fontSize: 7, color: "#6B7280", marginTop: 1 },
  });
const useStyles = stylesHook(createStyles);

function deliveriesOf(byDay: DeliveriesByDay, day: number): DeliveryEntry[] {
  const list = byDay instanceof Map ? byDay.get(day) : byDay?.[day];
  return Array.isArray(list) ? list : [];
}

function Badge({ entry }: { entry: DeliveryEntry }) {
  const styles = useStyles();
  const projectName = cutName(entry.projectName);
  const clientName = cutName(entry.clientName);
  const colors = badgeColors(entry.colorHex);
  const sizes = badgeFontSizes(projectName, clientName);
  return (
    <View style={[styles.badge, { backgroundColor: colors.background, borderColor: colors.border }]}>
      <Text style={[styles.badgeProject, { fontSize: sizes.project }]}>{projectName}</Text>
      <Text style={[styles.badgeClient, { fontSize: sizes.client }]}>{clientName}</Text>
    </View>
  );
}

function CalendarDocument({
  month,
  year,
  deliveriesByDay,
  holidayCountry,
  companySettings,
  companyLogoSrc,
}: DeliveryCalendarPDFProps) {
  const styles = useStyles();
  const localeTag = getLocaleTag();
  const cells = monthGrid(year, month);
  const holidays = holidaysByDay(holidayCountry, year, month);
  const weekdays = weekdayNames(localeTag);
  const weeks = Array.from({ length: 6 }, (_, w) => cells.slice(w * 7, w * 7 + 7));
  return (
    <Document>
      <Page size="A4" orientation="landscape" wrap={false} style={styles.page}>
        <PageBody height={595.28 - 18 - 30}>
        <PdfHeader
          documentType={t("pdf.calendar.docType")}
          companyName={getCompanyDisplayName(companySettings, "")}
          companyLogo={companyLogoSrc}
          companyCif={companySettings?.company_cif ?? ""}
          companyAddress={companySettings?.company_address ?? ""}
          companyPhone={companySettings?.company_phone ?? ""}
        />
        <Text style={styles.title}>{monthTitle(year, month, localeTag)}</Text>
        <View style={styles.frame}>
          <View style={styles.weekdayRow}>
            {weekdays.map((name, i) => (
              <View
                key={i}
                style={[styles.weekdayCell, i < 6 ? { borderRightWidth: 1, borderRightStyle: "solid", borderRightColor: frameBorder } : {}]}
              >
                <Text style={styles.weekdayText}>{name}</Text>
              </View>
            ))}
          </View>
          <View style={styles.body}>
            {weeks.map((week, w) => (
              <View
                key={w}
                style={[styles.week, w < 5 ? { borderBottomWidth: 1, borderBottomStyle: "solid", borderBottomColor: gridLine } : {}]}
              >
                {week.map((day, c) => {
                  const dayHolidays = day ? (holidays.get(day) ?? []) : [];
                  const background = dayHolidays.length > 0 ? holidayBackground : c >= 5 ? weekendBackground : undefined;
                  const entries = day ? deliveriesOf(deliveriesByDay, day) : [];
                  const hidden = Math.max(0, entries.length - badgesPerDay);
                  return (
                    <View
                      key={c}
                      style={[
                        styles.cell,
                        c < 6 ? { borderRightWidth: 1, borderRightStyle: "solid", borderRightColor: gridLine } : {},
                        background ? { backgroundColor: background } : {},
                      ]}
                    >
                      {day ? (
                        <>
                          <Text style={styles.dayNumber}>{String(day)}</Text>
                          {entries.slice(0, badgesPerDay).map((entry, i) => (
                            <Badge key={i} entry={entry} />
                          ))}
                          {dayHolidays.length > 0 ? (
                            <Text style={styles.holiday}>{dayHolidays.map((h) => h.name).join(" | ")}</Text>
                          ) : null}
                          {hidden > 0 ? <Text style={styles.more}>{t("pdf.calendar.more", { count: hidden })}</Text> : null}
                        </>
                      ) : null}
                    </View>
                  );
                })}
              </View>
            ))}
          </View>
        </View>
        </PageBody>
        <PdfPageFooter bottom={10} side={24} pageNumber={1} pageTotal={1} />
      </Page>
    </Document>
  );
}

// Names in any Latin, Greek or Cyrillic script print as written: when a text of the document
// lies outside the standard font, every text may fall back to the embedded font.
export function DeliveryCalendarPDF(props: DeliveryCalendarPDFProps) {
  return (
    <FontPlanProvider value={fontPlanFor(props)}>
      <CalendarDocument {...props} />
    </FontPlanProvider>
  );
}
