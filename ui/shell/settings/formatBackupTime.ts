// Made on first use, not when the module loads: the first date format of a session costs
// milliseconds that start-up has no reason to pay for a settings page not yet opened.
let backupTimeFormat: Intl.DateTimeFormat | undefined;

// The time of the last automatic backup as the backups section shows it: Spanish whatever
// the interface language, in local time; a text that is not a date is shown as stored.
export function formatBackupTime(value: string | null | undefined): string {
  if (!value) return "-";
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return value;
  backupTimeFormat ??= new Intl.DateTimeFormat("es-ES", { dateStyle: "medium", timeStyle: "short" });
  return backupTimeFormat.format(date);
}
