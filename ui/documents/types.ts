import type { AppSettings } from "../data/settings/settings";
import type { Budget, BudgetLine, Client, Member, Priority, Project, Task } from "../data/workspace/types";

// A logo as an image source (data URL, URL, asset URL) or null when none is set.
export type LogoSource = string | null;

export interface ProjectPDFProps {
  client: Client;
  project: Project;
  tasks: Task[];
  members: Member[];
  companySettings: AppSettings;
  companyLogoSrc: LogoSource;
}

export interface BudgetPDFProps {
  budget: Budget;
  budgetLines: BudgetLine[];
  project: Project;
  client: Client;
  companySettings: AppSettings;
}

export interface DeliveryEntry {
  clientName: string;
  projectName: string;
  colorHex: string;
}

// Day of the month (1..31) to that day's deliveries in print order; days without any may be absent.
export type DeliveriesByDay = Record<number, DeliveryEntry[]> | Map<number, DeliveryEntry[]>;

export interface DeliveryCalendarPDFProps {
  month: number;
  year: number;
  deliveriesByDay: DeliveriesByDay;
  holidayCountry: string;
  companySettings: AppSettings;
  companyLogoSrc: LogoSource;
}

export type ReportTask = Task & { projectName: string };

export interface TaskReportGroup {
  projectId: string;
  projectName: string;
  projectColorHex: string;
  projectPriority: Priority | null;
  tasks: ReportTask[];
}

export interface EmployeeReportPDFProps {
  projectLabel: string;
  showProjectColumn?: boolean;
  employeeLabel: string;
  showEmployeeBadge?: boolean;
  employeeColorHex: string;
  startDateISO: string;
  endDateISO: string;
  groups: TaskReportGroup[];
  companySettings: AppSettings;
  companyLogoSrc: LogoSource;
}

export interface PdfHeaderProps {
  documentType: string;
  companyName: string;
  companyLogo: LogoSource;
  companyCif: string;
  companyAddress: string;
  companyPhone: string;
}
