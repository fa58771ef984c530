import { formatDisplayDate } from "../../data/format";
export { documentToday } from "../fileNames";
export const formatDisplayDateForTest = formatDisplayDate;
