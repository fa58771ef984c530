import { useRef } from "react";
import { useApp } from "../../data/settings/appContext";
import { memberDisplayName } from "../../data/workspace/normalizers";
import type { Client, Member, Priority, ProjectStatus } from "../../data/workspace/types";
import { DateField } from "../../shell/widgets/DateField";
import { Button } from "../../shell/widgets/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "../../shell/widgets/dialog";
import { Input, Textarea } from "../../shell/widgets/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../../shell/widgets/select";
import { MaterialsField } from "./MaterialsField";
import { normalizeHexColor, type ProjectFormValues } from "./projectForm";
import { projectDialogText } from "./projectsText";

export interface ProjectDialogProps {
  open: boolean;
  editingId: string | null;
  form: ProjectFormValues;
  clients: readonly Client[];
  assignableMembers: readonly Member[];
  materialsHistory: readonly string[];
  onOpenChange: (open: boolean) => void;
  onFormChange: (update: (previous: ProjectFormValues) => ProjectFormValues) => void;
  onSave: () => void;
}

const none = "none";

function Field({ label, htmlFor, children }: { label: string; htmlFor?: string; children: React.ReactNode }) {
  return (
    <div className="grid gap-2">
      <label htmlFor={htmlFor} className="text-sm font-medium">
        {label}
      </label>
      {children}
    </div>
  );
}

export function ProjectDialog({
  open,
  editingId,
  form,
  clients,
  assignableMembers,
  materialsHistory,
  onOpenChange,
  onFormChange,
  onSave,
}: ProjectDialogProps) {
  const { locale, t } = useApp();
  const text = projectDialogText(locale);
  const set = <K extends keyof ProjectFormValues>(key: K, value: ProjectFormValues[K]) =>
    onFormChange((previous) => ({ ...previous, [key]: value }));
  const color = normalizeHexColor(form.colorHex);
  // Escape while the materials suggestions are open closes only them, never the form.
  const materialsListOpen = useRef(false);

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        className="flex max-h-[90vh] max-w-3xl flex-col gap-0 rounded-[28px] p-0"
        data-testid="project-dialog"
        aria-describedby={undefined}
        onEscapeKeyDown={(event) => {
          if (materialsListOpen.current) event.preventDefault();
        }}
      >
        <DialogHeader className="px-6 pb-4 pt-6">
          <DialogTitle>{editingId ? text.titleEdit : text.titleNew}</DialogTitle>
          <DialogDescription className="sr-only">{editingId ? text.titleEdit : text.titleNew}</DialogDescription>
        </DialogHeader>
        <div className="app-dialog-layout min-h-0 flex-1 overflow-y-auto px-6 py-1">
          <Field label={text.name} htmlFor="project-name">
            <Input id="project-name" value={form.name} onChange={(e) => set("name", e.target.value)} />
          </Field>
          <Field label={text.client}>
            <Select value={form.clientId || undefined} onValueChange={(value) => set("clientId", value)}>
              <SelectTrigger id="project-client" aria-label={text.client}>
                <SelectValue placeholder={text.selectClient} />
              </SelectTrigger>
              <SelectContent className="max-h-72">
                {clients.map((client) => (
                  <SelectItem key={client.id} value={client.id}>
                    {client.name}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </Field>
          <div className="grid gap-4 md:grid-cols-2">
            <Field label={text.scale} htmlFor="project-scale">
              <Input id="project-scale" value={form.scaleModel} onChange={(e) => set("scaleModel", e.target.value)} />
            </Field>
            <Field label={text.dimensions} htmlFor="project-dimensions">
              <Input id="project-dimensions" value={form.dimensions} onChange={(e) => set("dimensions", e.target.value)} />
            </Field>
          </div>
          <Field label={text.materials} htmlFor="project-materials">
            <MaterialsField
              id="project-materials"
              value={form.materials}
              history={materialsHistory}
              onChange={(value) => set("materials", value)}
              listOpenRef={materialsListOpen}
            />
          </Field>
          <div className="grid gap-4 md:grid-cols-2">
            <Field label={text.priority}>
              <Select
                value={form.priority ?? none}
                onValueChange={(value) => set("priority", value === none ? null : (value as Priority))}
              >
                <SelectTrigger id="project-priority" aria-label={text.priority}>
                  <SelectValue placeholder={text.noPriority} />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value={none}>{text.noPriority}</SelectItem>
                  <SelectItem value="urgent">{text.urgent}</SelectItem>
                  <SelectItem value="high">{text.high}</SelectItem>
                  <SelectItem value="normal">{text.normal}</SelectItem>
                </SelectContent>
              </Select>
            </Field>
            <Field label={text.status}>
              <Select value={form.status} onValueChange={(value) => set("status", value as ProjectStatus)}>
                <SelectTrigger id="project-status" aria-label={text.status}>
                  <SelectValue placeholder={text.pending} />
                </SelectTrigger>
                <SelectContent>
                  <SelectItem value="pending">{text.pending}</SelectItem>
                  <SelectItem value="in_progress">{text.inProgress}</SelectItem>
                  <SelectItem value="paused">{text.paused}</SelectItem>
                  <SelectItem value="completed">{text.completed}</SelectItem>
                  <SelectItem value="cancelled">{text.cancelled}</SelectItem>
                </SelectContent>
              </Select>
            </Field>
          </div>
          <Field label={text.responsible}>
            <Select
              value={form.assignedTo ?? none}
              onValueChange={(value) => set("assignedTo", value === none ? null : value)}
            >
              <SelectTrigger id="project-responsible" aria-label={text.responsible}>
                <SelectValue placeholder={text.unassigned} />
              </SelectTrigger>
              <SelectContent className="max-h-72">
                <SelectItem value={none}>{text.unassigned}</SelectItem>
                {assignableMembers.map((member) => (
                  <SelectItem key={member.id} value={member.id}>
                    {memberDisplayName(member)}
                    {member.isActive ? "" : text.inactiveSuffix}
                  </SelectItem>
                ))}
              </SelectContent>
            </Select>
          </Field>
          <Field label={text.color} htmlFor="project-color">
            <div className="flex items-center gap-3">
              <input
                id="project-color"
                type="color"
                className="h-12 w-12 cursor-pointer rounded-md border bg-transparent p-1"
                value={color.toLowerCase()}
                onChange={(e) => set("colorHex", normalizeHexColor(e.target.value))}
              />
              <Input readOnly value={color} className="max-w-[140px] font-mono" aria-label={text.color} data-testid="project-color-text" />
            </div>
          </Field>
          <div className="grid gap-4 md:grid-cols-2">
            <Field label={text.startDate}>
              <DateField
                id="project-start"
                className="w-full"
                value={form.startDateISO}
                placeholder={text.selectDate}
                aria-label={text.startDate}
                onChange={(value) => set("startDateISO", value)}
              />
            </Field>
            <Field label={text.deliveryDate}>
              <DateField
                id="project-delivery"
                className="w-full"
                value={form.deliveryDateISO}
                placeholder={text.selectDate}
                aria-label={text.deliveryDate}
                onChange={(value) => set("deliveryDateISO", value)}
              />
            </Field>
          </div>
          <Field label={text.notes} htmlFor="project-notes">
            <Textarea id="project-notes" rows={4} value={form.notes} onChange={(e) => set("notes", e.target.value)} />
          </Field>
        </div>
        <div className="app-dialog-actions flex justify-end px-6 pb-6 pt-4">
          <Button onClick={onSave} data-testid="project-save">
            {editingId ? t("common.save") : t("common.create")}
          </Button>
        </div>
      </DialogContent>
    </Dialog>
  );
}
