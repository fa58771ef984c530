import type { ClientForm } from "../../data/workspace/operations";
import { Button } from "../../shell/widgets/button";
import { Dialog, DialogContent, DialogHeader, DialogTitle } from "../../shell/widgets/dialog";
import { Input, Textarea } from "../../shell/widgets/input";
import type { ClientTexts } from "./clientTexts";

export type ClientFormValues = Required<Pick<ClientForm, "name" | "contactPerson" | "phone" | "email" | "address" | "cifNif" | "notes">>;

export const emptyClientForm = (): ClientFormValues => ({
  name: "",
  contactPerson: "",
  phone: "",
  email: "",
  address: "",
  cifNif: "",
  notes: "",
});

export interface ClientDialogProps {
  open: boolean;
  editing: boolean;
  form: ClientFormValues;
  texts: ClientTexts;
  saveLabel: string;
  onOpenChange: (open: boolean) => void;
  onChange: (form: ClientFormValues) => void;
  onSave: () => void;
}

function Field({ id, label, children }: { id: string; label: string; children: React.ReactNode }) {
  return (
    <div className="grid gap-2">
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      {children}
    </div>
  );
}

// No form element: Enter in a field saves nothing, only the button does.
export function ClientDialog({ open, editing, form, texts, saveLabel, onOpenChange, onChange, onSave }: ClientDialogProps) {
  const set = (field: keyof ClientFormValues) => (event: { target: { value: string } }) =>
    onChange({ ...form, [field]: event.target.value });
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-w-[672px] rounded-[28px]" aria-describedby={undefined}>
        <DialogHeader>
          <DialogTitle>{editing ? texts.dialogEdit : texts.dialogNew}</DialogTitle>
        </DialogHeader>
        <div className="app-dialog-layout">
          <Field id="client-name" label={texts.labelName}>
            <Input id="client-name" value={form.name} onChange={set("name")} />
          </Field>
          <div className="grid gap-4 md:grid-cols-2">
            <Field id="client-contact" label={texts.labelContact}>
              <Input id="client-contact" value={form.contactPerson} onChange={set("contactPerson")} />
            </Field>
            <Field id="client-phone" label={texts.labelPhone}>
              <Input id="client-phone" value={form.phone} onChange={set("phone")} />
            </Field>
          </div>
          <div className="grid gap-4 md:grid-cols-2">
            <Field id="client-email" label={texts.labelEmail}>
              <Input id="client-email" type="email" value={form.email} onChange={set("email")} />
            </Field>
            <Field id="client-tax-id" label={texts.labelTaxId}>
              <Input id="client-tax-id" value={form.cifNif} onChange={set("cifNif")} />
            </Field>
          </div>
          <Field id="client-address" label={texts.labelAddress}>
            <Input id="client-address" value={form.address} onChange={set("address")} />
          </Field>
          <Field id="client-notes" label={texts.labelNotes}>
            <Textarea id="client-notes" rows={4} value={form.notes} onChange={set("notes")} />
          </Field>
        </div>
        <div className="app-dialog-actions flex justify-end">
          <Button onClick={onSave}>{saveLabel}</Button>
        </div>
      </DialogContent>
    </Dialog>
  );
}
