export interface Holiday {
  date: string;
  name: string;
}

// National holidays shown on the delivery calendar. Names are kept as the calendar prints them.
export const holidayTable: Record<string, readonly Holiday[]> = {
  ES: [
    { date: "2026-01-01", name: "Ano Nuevo" },
    { date: "2026-01-06", name: "Epifania del Senor" },
    { date: "2026-04-02", name: "Jueves Santo" },
    { date: "2026-04-03", name: "Viernes Santo" },
    { date: "2026-05-01", name: "Fiesta del Trabajo" },
    { date: "2026-08-15", name: "Asuncion de la Virgen" },
    { date: "2026-10-12", name: "Fiesta Nacional de España" },
    { date: "2026-11-01", name: "Todos los Santos" },
    { date: "2026-12-06", name: "Dia de la Constitucion" },
    { date: "2026-12-08", name: "Inmaculada Concepcion" },
    { date: "2026-12-25", name: "Navidad" },
  ],
};

export function listHolidays(country: string, year: number, month: number): Holiday[] {
  if (!country || country === "none") return [];
  if (!Object.hasOwn(holidayTable, country)) return [];
  const prefix = `${String(year).padStart(4, "0")}-${String(month).padStart(2, "0")}-`;
  return holidayTable[country].filter((h) => h.date.startsWith(prefix));
}

export function holidaysByDay(country: string, year: number, month: number): Map<number, Holiday[]> {
  const byDay = new Map<number, Holiday[]>();
  for (const holiday of listHolidays(country, year, month)) {
    const day = Number(holiday.date.slice(-2));
    if (!Number.isInteger(day) || day < 1) continue;
    const list = byDay.get(day);
    if (list) list.push(holiday);
    else byDay.set(day, [holiday]);
  }
  return byDay;
}
