// The workspace records as they cross the command bridge (camelCase JSON).

export type TaskStatus = "pendiente" | "en_curso" | "finalizada";
export type ProjectStatus = "pending" | "in_progress" | "paused" | "completed" | "cancelled";
export type Priority = "urgent" | "high" | "normal";
export type BudgetStatus = "draft" | "sent" | "approved" | "rejected";

export interface Client {
  id: string;
  name: string;
  contactPerson: string;
  phone: string;
  email: string;
  address: string;
  cifNif: string;
  notes: string;
  createdAt: string;
  updatedAt: string;
}

export interface Project {
  id: string;
  clientId: string;
  displayOrder: number;
  name: string;
  scaleModel: string;
  dimensions: string;
  materials: string;
  colorHex: string;
  startDateISO: string;
  deliveryDateISO: string;
  notes: string;
  priority: Priority | null;
  status: ProjectStatus;
  assignedTo: string | null;
  createdAt: string;
  updatedAt: string;
}

export interface Task {
  id: string;
  projectId: string;
  order: number;
  title: string;
  startDateISO: string;
  endDateISO: string;
  durationDays: number;
  memberId: string;
  status: TaskStatus;
  notes: string;
  createdAt: string;
  updatedAt: string;
}

export interface Member {
  id: string;
  name: string;
  lastName: string;
  birthDateISO: string;
  mobile: string;
  email: string;
  role: string;
  colorHex: string;
  isActive: boolean;
  createdAt: string;
  updatedAt: string;
}

export interface Budget {
  projectId: string;
  budgetStatus: BudgetStatus;
  taxRate: number;
  discount: number;
  validUntil: string | null;
  notes: string;
  createdAt: string;
  updatedAt: string;
}

export interface BudgetLine {
  id: string;
  projectId: string;
  order: number;
  concept: string;
  quantity: number;
  unitPrice: number;
  subtotal: number;
  notes: string;
  createdAt: string;
  updatedAt: string;
}

export interface WorkspaceData {
  clients: Client[];
  projects: Project[];
  tasks: Task[];
  members: Member[];
  budgets: Budget[];
  budgetLines: BudgetLine[];
}

export interface StorageSchema {
  schemaVersion: number;
  data: WorkspaceData;
}

export type WorkspaceStatus = "ok" | "not_found" | "permission" | "blocked" | "corrupt" | "error";

export interface WorkspaceConfig {
  dbPath: string;
}

export interface LockInfo {
  username: string;
  hostname: string;
  timestamp: string;
  appVersion: string;
  pid: number;
}

export interface WorkspaceSnapshot {
  config: WorkspaceConfig;
  currentDbPath: string;
  status: WorkspaceStatus | string;
  statusMessage: string | null;
  lockInfo: LockInfo | null;
  schema: StorageSchema | null;
}

export interface BackupInfo {
  path: string;
  folder: string;
  createdAt: string;
  automatic: boolean;
}
