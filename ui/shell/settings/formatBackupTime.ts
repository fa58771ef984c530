const backupTimeFormat = new Intl.DateTimeFormat("es-ES", { dateStyle: "medium", timeStyle: "short" });

// The time of the last automatic backup as the backups section shows it: Spanish whatever
// the interface language, in local time; a text that is not a date is shown as stored.
export function formatBackupTime(value: string | null | undefined): string {
  if (!value) return "-";
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return value;
  return backupTimeFormat.format(date);
}
