import { Plus, Search } from "lucide-react";
import { useMemo, useState } from "react";
import { useApp } from "../../data/settings/appContext";
import { useMembers } from "../../data/workspace/hooks";
import { interpolate } from "../../data/text/i18n";
import { navIcons } from "../../data/text/navigation";
import { memberDisplayName, normalizeColorHex } from "../../data/workspace/normalizers";
import type { Member } from "../../data/workspace/types";
import { ConfirmDeleteDialog } from "../../shell/list/ConfirmDeleteDialog";
import { EmptyListPanel } from "../../shell/list/EmptyListPanel";
import { ListPageLayout } from "../../shell/list/ListPageLayout";
import { NoResultsPanel } from "../../shell/list/NoResultsPanel";
import { RowMenu } from "../../shell/list/RowMenu";
import { useBulkDelete } from "../../shell/list/useBulkDelete";
import { useRowSelection } from "../../shell/list/useRowSelection";
import { useStableList } from "../../shell/list/useStableList";
import { toast } from "../../shell/toast/useToasts";
import { Badge } from "../../shell/widgets/badge";
import { Button } from "../../shell/widgets/button";
import { Checkbox } from "../../shell/widgets/checkbox";
import { Input } from "../../shell/widgets/input";
import { Switch } from "../../shell/widgets/switch";
import { ageInYears } from "./birthDate";
import { EmployeeDialog, emptyMemberForm, type MemberFormValues } from "./EmployeeDialog";
import { employeeTexts } from "./employeeTexts";
import { filterMembers, sortMembersByDisplayName } from "./memberList";

const headerCell = "px-4 py-3 text-left text-xs font-semibold uppercase tracking-[0.18em] text-muted-foreground";

export function EmployeesPage() {
  const { locale, localeTag, formatDate, t } = useApp();
  const texts = employeeTexts(locale);
  const { members: freshMembers, createMember, updateMember, toggleActive, deleteMember } = useMembers();
  const members = useStableList(freshMembers);

  const [search, setSearch] = useState("");
  const [dialogOpen, setDialogOpen] = useState(false);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [form, setForm] = useState<MemberFormValues>(emptyMemberForm);
  const [birthPickerOpen, setBirthPickerOpen] = useState(false);
  const [pendingDelete, setPendingDelete] = useState<Member | null>(null);

  const sorted = useMemo(() => sortMembersByDisplayName(members, localeTag), [members, localeTag]);
  const visible = useMemo(() => filterMembers(sorted, search), [sorted, search]);
  const selection = useRowSelection(visible);
  const bulk = useBulkDelete({
    selection,
    entityKey: "bulk.entity.members",
    // A refusal for the member's tasks is counted apart from a deletion that failed.
    deleteOne: async (id) => {
      const answer = await deleteMember(id);
      if (!answer) return "failed";
      return answer.deleted ? "deleted" : "skipped";
    },
    failedDescription: (failed) => interpolate(texts.bulkFailed, { n: failed }),
  });

  const failure = (description: string) => toast({ title: texts.error, description, variant: "destructive" });

  const openDialog = (open: boolean) => {
    setDialogOpen(open);
    if (!open) setBirthPickerOpen(false);
  };

  const openNew = () => {
    setEditingId(null);
    setForm(emptyMemberForm());
    openDialog(true);
  };

  const openEdit = (member: Member) => {
    setEditingId(member.id);
    setForm({
      name: member.name,
      lastName: member.lastName,
      birthDateISO: member.birthDateISO,
      mobile: member.mobile,
      email: member.email,
      role: member.role,
      colorHex: member.colorHex,
    });
    openDialog(true);
  };

  // The form goes to the data layer as typed; only the blank name is refused.
  const save = async () => {
    if (form.name.trim() === "") {
      failure(texts.nameRequired);
      return;
    }
    if (editingId) {
      if (!(await updateMember(editingId, form))) {
        failure(texts.updateFailed);
        return;
      }
      toast({ title: texts.updated });
    } else {
      if (!(await createMember(form))) {
        failure(texts.createFailed);
        return;
      }
      toast({ title: texts.created });
    }
    openDialog(false);
  };

  const switchActive = async (member: Member) => {
    const wasActive = member.isActive;
    if (!(await toggleActive(member.id))) {
      failure(texts.switchFailed);
      return;
    }
    toast({ title: wasActive ? texts.deactivated : texts.activated });
  };

  const confirmDelete = async () => {
    const member = pendingDelete;
    setPendingDelete(null);
    if (!member) return;
    const answer = await deleteMember(member.id);
    if (!answer) failure(texts.deleteFailed);
    else if (!answer.deleted) failure(texts.hasTasks);
    else toast({ title: texts.deleted });
  };

  let body: React.ReactNode;
  if (members.length === 0) {
    body = <EmptyListPanel icon={navIcons.members} line={texts.emptyLine} actionLabel={texts.emptyButton} onAction={openNew} />;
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
              <th className={headerCell}>{texts.columnEmployee}</th>
              <th className={headerCell}>{texts.columnAge}</th>
              <th className={`${headerCell} hidden md:table-cell`}>{texts.columnMobile}</th>
              <th className={`${headerCell} hidden lg:table-cell`}>{texts.columnEmail}</th>
              <th className={`${headerCell} hidden lg:table-cell`}>{texts.columnRole}</th>
              <th className={`${headerCell} w-[210px]`}>{texts.columnStatus}</th>
              <th className="w-[60px]" />
            </tr>
          </thead>
          <tbody>
            {visible.map((member) => {
              const name = memberDisplayName(member);
              const selected = selection.selectedIds.has(member.id);
              const age = ageInYears(member.birthDateISO);
              return (
                <tr
                  key={member.id}
                  data-member-id={member.id}
                  className={`border-b last:border-b-0 hover:bg-muted/20 ${selected ? "bg-muted/15" : ""}`}
                >
                  <td className="px-4 py-3">
                    <Checkbox aria-label={name} checked={selected} onCheckedChange={() => selection.toggle(member.id)} />
                  </td>
                  <td className="px-4 py-3">
                    <div className="flex items-center gap-2">
                      <span
                        className="h-3 w-3 shrink-0 rounded-[3px] border border-black/10"
                        style={{ backgroundColor: normalizeColorHex(member.colorHex) }}
                      />
                      <span className="font-medium">{name}</span>
                    </div>
                    {member.birthDateISO ? (
                      <p className="mt-0.5 text-xs text-muted-foreground">
                        {texts.bornPrefix}: {formatDate(member.birthDateISO)}
                      </p>
                    ) : null}
                  </td>
                  <td className="px-4 py-3">{age === undefined ? "-" : age}</td>
                  <td className="hidden px-4 py-3 md:table-cell">{member.mobile || "-"}</td>
                  <td className="hidden px-4 py-3 lg:table-cell">{member.email || "-"}</td>
                  <td className="hidden px-4 py-3 lg:table-cell">{member.role || "-"}</td>
                  <td className="px-4 py-3">
                    <div className="flex items-center gap-3">
                      <Badge
                        variant="outline"
                        className={
                          member.isActive
                            ? "border-emerald-500/30 bg-emerald-500/[0.12] text-emerald-700 dark:text-emerald-300"
                            : "border-border bg-muted text-muted-foreground"
                        }
                      >
                        {member.isActive ? texts.active : texts.inactive}
                      </Badge>
                      <Switch
                        aria-label={interpolate(texts.switchLabel, { name })}
                        checked={member.isActive}
                        onCheckedChange={() => void switchActive(member)}
                      />
                    </div>
                  </td>
                  <td className="px-2 py-2">
                    <RowMenu
                      modal
                      label={texts.actions}
                      editLabel={t("common.edit")}
                      deleteLabel={t("common.delete")}
                      onEdit={() => openEdit(member)}
                      onDelete={() => setPendingDelete(member)}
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
      <EmployeeDialog
        open={dialogOpen}
        editing={editingId !== null}
        form={form}
        texts={texts}
        saveLabel={editingId ? t("common.save") : t("common.create")}
        birthPickerOpen={birthPickerOpen}
        onBirthPickerOpenChange={setBirthPickerOpen}
        onOpenChange={openDialog}
        onChange={setForm}
        onSave={() => void save()}
      />
      <ConfirmDeleteDialog
        open={pendingDelete !== null}
        title={interpolate(texts.deleteTitle, { name: pendingDelete ? memberDisplayName(pendingDelete) : "" })}
        description={texts.deleteDescription}
        onConfirm={() => void confirmDelete()}
        onClose={() => setPendingDelete(null)}
      />
      {bulk.dialog}
    </ListPageLayout>
  );
}
