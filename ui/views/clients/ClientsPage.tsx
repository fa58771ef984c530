import { Plus, Search } from "lucide-react";
import { useMemo, useState } from "react";
import { useNavigate } from "react-router";
import { useApp } from "../../data/settings/appContext";
import { useClients } from "../../data/workspace/hooks";
import { interpolate } from "../../data/text/i18n";
import { navIcons } from "../../data/text/navigation";
import { listByClient } from "../../data/workspace/operations";
import type { Client } from "../../data/workspace/types";
import { ConfirmDeleteDialog } from "../../shell/list/ConfirmDeleteDialog";
import { EmptyListPanel } from "../../shell/list/EmptyListPanel";
import { ListPageLayout } from "../../shell/list/ListPageLayout";
import { NoResultsPanel } from "../../shell/list/NoResultsPanel";
import { RowMenu } from "../../shell/list/RowMenu";
import { useBulkDelete } from "../../shell/list/useBulkDelete";
import { useRowSelection } from "../../shell/list/useRowSelection";
import { useStableList } from "../../shell/list/useStableList";
import { toast } from "../../shell/toast/useToasts";
import { Button } from "../../shell/widgets/button";
import { Checkbox } from "../../shell/widgets/checkbox";
import { Input } from "../../shell/widgets/input";
import { ClientDialog, emptyClientForm, type ClientFormValues } from "./ClientDialog";
import { filterClients, sortClients } from "./clientList";
import { clientTexts } from "./clientTexts";

export const emptyCellMark = "-";

const headerCell = "px-4 py-3 text-left text-xs font-semibold uppercase tracking-[0.18em] text-muted-foreground";

export function ClientsPage() {
  const { locale, localeTag, t } = useApp();
  const texts = clientTexts(locale);
  const navigate = useNavigate();
  const { clients: freshClients, createClient, updateClient, deleteClient } = useClients();
  const clients = useStableList(freshClients);

  const [search, setSearch] = useState("");
  const [dialogOpen, setDialogOpen] = useState(false);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [form, setForm] = useState<ClientFormValues>(emptyClientForm);
  const [pendingDelete, setPendingDelete] = useState<Client | null>(null);

  const sorted = useMemo(() => sortClients(clients, localeTag), [clients, localeTag]);
  const visible = useMemo(() => filterClients(sorted, search), [sorted, search]);
  const selection = useRowSelection(visible);
  const bulk = useBulkDelete({
    selection,
    entityKey: "bulk.entity.clients",
    deleteOne: (id) => deleteClient(id),
    cascadeWarning: true,
    failedDescription: (failed) => interpolate(texts.bulkFailed, { n: failed }),
  });

  const failure = (description: string) => toast({ title: texts.error, description, variant: "destructive" });

  const openNew = () => {
    setEditingId(null);
    setForm(emptyClientForm());
    setDialogOpen(true);
  };

  const openEdit = (client: Client) => {
    setEditingId(client.id);
    setForm({
      name: client.name,
      contactPerson: client.contactPerson,
      phone: client.phone,
      email: client.email,
      address: client.address,
      cifNif: client.cifNif,
      notes: client.notes,
    });
    setDialogOpen(true);
  };

  // The form goes to the data layer exactly as typed; only the blank name is refused.
  const save = async () => {
    if (form.name.trim() === "") {
      failure(texts.nameRequired);
      return;
    }
    if (editingId) {
      const updated = await updateClient(editingId, form);
      if (!updated) {
        failure(texts.updateFailed);
        return;
      }
      toast({ title: texts.updated });
    } else {
      const created = await createClient(form);
      if (!created) {
        failure(texts.createFailed);
        return;
      }
      toast({ title: texts.created });
    }
    setDialogOpen(false);
  };

  const confirmDelete = async () => {
    const client = pendingDelete;
    setPendingDelete(null);
    if (!client) return;
    const projects = listByClient(client.id).length;
    const ok = await deleteClient(client.id);
    if (!ok) {
      failure(texts.deleteFailed);
      return;
    }
    toast({ title: texts.deleted, description: interpolate(texts.deletedDescription, { n: projects }) });
  };

  const pendingProjects = pendingDelete ? listByClient(pendingDelete.id).length : 0;

  let body: React.ReactNode;
  if (clients.length === 0) {
    body = <EmptyListPanel icon={navIcons.clients} line={texts.emptyLine} actionLabel={texts.emptyButton} onAction={openNew} />;
  } else if (visible.length === 0) {
    body = <NoResultsPanel />;
  } else {
    body = (
      <div className="app-table-panel">
        {bulk.bar}
        <table className="w-full border-collapse text-sm">
          <thead className="bg-muted/25">
            <tr className="border-b">
              <th className="w-[44px] px-4 py-3">
                <Checkbox
                  aria-label={t("bulk.selectAll")}
                  checked={selection.isAllSelected}
                  onCheckedChange={() => selection.toggleAll()}
                />
              </th>
              <th className={headerCell}>{texts.headerName}</th>
              <th className={`${headerCell} hidden md:table-cell`}>{texts.headerContact}</th>
              <th className={`${headerCell} hidden md:table-cell`}>{texts.headerPhone}</th>
              <th className={`${headerCell} hidden lg:table-cell`}>{texts.headerEmail}</th>
              <th className="w-[60px]" />
            </tr>
          </thead>
          <tbody>
            {visible.map((client) => {
              const selected = selection.selectedIds.has(client.id);
              return (
                <tr
                  key={client.id}
                  data-client-id={client.id}
                  className={`cursor-pointer border-b last:border-b-0 hover:bg-muted/20 ${selected ? "bg-muted/15" : ""}`}
                  onClick={() => navigate(`/clientes/${client.id}`)}
                >
                  <td className="px-4 py-3" onClick={(event) => event.stopPropagation()}>
                    <Checkbox
                      aria-label={client.name}
                      checked={selected}
                      onCheckedChange={() => selection.toggle(client.id)}
                    />
                  </td>
                  <td className="px-4 py-3 font-medium">{client.name}</td>
                  <td className="hidden px-4 py-3 text-muted-foreground md:table-cell">
                    {client.contactPerson || emptyCellMark}
                  </td>
                  <td className="hidden px-4 py-3 text-muted-foreground md:table-cell">{client.phone || emptyCellMark}</td>
                  <td className="hidden px-4 py-3 text-muted-foreground lg:table-cell">{client.email || emptyCellMark}</td>
                  <td className="px-2 py-2" onClick={(event) => event.stopPropagation()}>
                    <RowMenu
                      modal
                      label={texts.actions}
                      editLabel={t("common.edit")}
                      deleteLabel={t("common.delete")}
                      onEdit={() => openEdit(client)}
                      onDelete={() => setPendingDelete(client)}
                    />
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
    );
  }

  return (
    <ListPageLayout
      className="app-page"
      title={texts.title}
      action={
        <Button className="h-10" onClick={openNew}>
          <Plus />
          {texts.newButton}
        </Button>
      }
      search={
        <div className="app-search-wrap">
          <Search className="pointer-events-none absolute left-4 top-1/2 h-4 w-4 -translate-y-1/2 text-muted-foreground" />
          <Input
            className="h-12 rounded-2xl pl-11"
            placeholder={texts.searchPlaceholder}
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
        </div>
      }
    >
      {body}
      <ClientDialog
        open={dialogOpen}
        editing={editingId !== null}
        form={form}
        texts={texts}
        saveLabel={editingId ? t("common.save") : t("common.create")}
        onOpenChange={setDialogOpen}
        onChange={setForm}
        onSave={() => void save()}
      />
      <ConfirmDeleteDialog
        open={pendingDelete !== null}
        title={interpolate(texts.deleteTitle, { name: pendingDelete?.name ?? "" })}
        description={texts.deleteDescription}
        warning={
          pendingProjects > 0 ? (
            <p className="text-sm font-semibold text-destructive">{interpolate(texts.deleteCascade, { n: pendingProjects })}</p>
          ) : null
        }
        onConfirm={() => void confirmDelete()}
        onClose={() => setPendingDelete(null)}
      />
      {bulk.dialog}
    </ListPageLayout>
  );
}
