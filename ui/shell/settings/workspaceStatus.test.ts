import { describe, expect, it } from "vitest";
import {
  badgeFor,
  describeWorkspaceStatus,
  lockPathFor,
  snapshotPath,
  statusActionsFor,
  switchFailureText,
  type SnapshotView,
} from "./workspaceStatus";

const network = "No se puede acceder al archivo de datos. Verifica que la red esté disponible.";
const inUse = "El archivo está en uso por ana en TALLER-2.";

describe("data-file status view", () => {
  it.each<[string, SnapshotView | null, string, string, string[]]>([
    ["no snapshot", null, "NO ENCONTRADO", "El archivo no existe.", ["create"]],
    ["ok", { status: "ok", statusMessage: "OK" }, "OK", "Listo. Los datos se guardan en este archivo.", []],
    ["blocked with message", { status: "blocked", statusMessage: ` ${inUse} ` }, "BLOQUEADO", inUse, ["refresh", "openFolder"]],
    ["blocked blank", { status: "blocked", statusMessage: "  " }, "BLOQUEADO", "En uso por otra instancia.", ["refresh", "openFolder"]],
    ["permission blank", { status: "permission", statusMessage: null }, "SIN PERMISOS", "No hay permisos de lectura/escritura en esta ubicación.", ["openFolder", "openOther"]],
    ["permission on network", { status: "permission", statusMessage: network }, "SIN PERMISOS", network, ["refresh", "openOther"]],
    ["corrupt ignores the core's text", { status: "corrupt", statusMessage: "Archivo corrupto: x" }, "CORRUPTO", "El archivo no se puede leer. No se sobrescribe.", ["openFolder", "openOther"]],
    ["not found", { status: "not_found", statusMessage: "No encontrado" }, "NO ENCONTRADO", "El archivo no existe.", ["create"]],
    ["unknown status", { status: "error", statusMessage: "boom" }, "Desconocido", "El archivo no existe.", []],
  ])("%s", (_name, snapshot, badge, description, actions) => {
    const status = snapshot ? (snapshot.status ?? "") : "not_found";
    expect(badgeFor(status).text).toBe(badge);
    expect(describeWorkspaceStatus(snapshot)).toBe(description);
    expect(statusActionsFor(snapshot)).toEqual(actions);
  });

  it("neutral badges for not_found and unknown states, coloured ones otherwise", () => {
    expect(badgeFor("error").tone).toBe("neutral");
    expect(badgeFor("toString").text).toBe("Desconocido");
    expect(badgeFor("blocked").tone).toBe("amber");
  });

  it("derives the lock path from the data path", () => {
    expect(lockPathFor("C:\\datos\\taller.tessel")).toBe("C:\\datos\\taller.tessel.lock");
    expect(lockPathFor("")).toBe("-");
    expect(snapshotPath(null)).toBe("");
  });

  it.each<[SnapshotView, string]>([
    [{ status: "blocked", statusMessage: inUse }, inUse],
    [{ status: "corrupt", statusMessage: null }, "CORRUPTO"],
    [{ status: "error", statusMessage: null }, "Error"],
  ])("switch failure text for %j", (snapshot, text) => {
    expect(switchFailureText(snapshot)).toBe(text);
  });
});
