import { formatDisplayDate } from "../../data/text/format";
export { documentToday } from "../fileNames";
export const formatDisplayDateForTest = formatDisplayDate;
