// What the data-file section shows for a snapshot: badge, description, lock path and
// the actions offered for its state. Texts are Spanish in both interface languages.

export interface SnapshotView {
  currentDbPath?: string | null;
  status?: string | null;
  statusMessage?: string | null;
}

export type BadgeTone = "green" | "amber" | "red" | "neutral";

export const workspaceStatusBadges: Record<string, { text: string; tone: BadgeTone }> = {
  ok: { text: "OK", tone: "green" },
  blocked: { text: "BLOQUEADO", tone: "amber" },
  permission: { text: "SIN PERMISOS", tone: "red" },
  corrupt: { text: "CORRUPTO", tone: "red" },
  not_found: { text: "NO ENCONTRADO", tone: "neutral" },
};

const unknownBadge = { text: "Desconocido", tone: "neutral" as BadgeTone };

export const workspaceStatusBadgeStyle: Record<BadgeTone, string> = {
  green: "border-emerald-500/30 bg-emerald-500/15 text-emerald-400",
  amber: "border-amber-500/30 bg-amber-500/15 text-amber-400",
  red: "border-red-500/30 bg-red-500/15 text-red-400",
  neutral: "border-border bg-muted text-muted-foreground",
};

// The core puts this sentence in the message of a data file on an unreachable network share.
export const networkUnavailableMarker = "Verifica que la red esté disponible";

export function snapshotPath(snapshot: SnapshotView | null | undefined): string {
  return snapshot?.currentDbPath ?? "";
}

export function snapshotStatus(snapshot: SnapshotView | null | undefined): string {
  return snapshot ? (snapshot.status ?? "") : "not_found";
}

export function hasNetworkMarker(snapshot: SnapshotView | null | undefined): boolean {
  return (snapshot?.statusMessage ?? "").includes(networkUnavailableMarker);
}

export function lockPathFor(path: string): string {
  return path ? `${path}.lock` : "-";
}

export function badgeFor(status: string): { text: string; tone: BadgeTone } {
  return Object.hasOwn(workspaceStatusBadges, status) ? workspaceStatusBadges[status] : unknownBadge;
}

export function describeWorkspaceStatus(snapshot: SnapshotView | null | undefined): string {
  const message = (snapshot?.statusMessage ?? "").trim();
  if (hasNetworkMarker(snapshot)) return message;
  switch (snapshotStatus(snapshot)) {
    case "ok":
      return "Listo. Los datos se guardan en este archivo.";
    case "blocked":
      return message || "En uso por otra instancia.";
    case "permission":
      return message || "No hay permisos de lectura/escritura en esta ubicación.";
    case "corrupt":
      return "El archivo no se puede leer. No se sobrescribe.";
    default:
      return "El archivo no existe.";
  }
}

export type StatusAction = "refresh" | "openOther" | "openFolder" | "create";

export function statusActionsFor(snapshot: SnapshotView | null | undefined): StatusAction[] {
  const status = snapshotStatus(snapshot);
  const network = hasNetworkMarker(snapshot);
  if (status === "blocked" || network) return ["refresh", network ? "openOther" : "openFolder"];
  if (status === "not_found") return ["create"];
  if (status === "permission" || status === "corrupt") return ["openFolder", "openOther"];
  return [];
}

// The description of the error toast after a switch that the core answered with a failure.
export function switchFailureText(snapshot: SnapshotView): string {
  if (snapshot.statusMessage != null) return snapshot.statusMessage;
  const status = snapshot.status ?? "";
  return Object.hasOwn(workspaceStatusBadges, status) ? workspaceStatusBadges[status].text : "Error";
}
