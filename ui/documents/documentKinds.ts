import type { ComponentType } from "react";

// The four document layouts by export name, each loaded on first use.
export const documentLoaders = {
  ProjectPDF: () => import("./ProjectPDF").then((m) => m.ProjectPDF as ComponentType<never>),
  BudgetPDF: () => import("./BudgetPDF").then((m) => m.BudgetPDF as ComponentType<never>),
  DeliveryCalendarPDF: () => import("./DeliveryCalendarPDF").then((m) => m.DeliveryCalendarPDF as ComponentType<never>),
  EmployeeReportPDF: () => import("./EmployeeReportPDF").then((m) => m.EmployeeReportPDF as ComponentType<never>),
};

export type DocumentKind = keyof typeof documentLoaders;
