import { describe, expect, it } from "vitest";
import type { StorageSchema } from "../workspace/types";
import { documentText } from "./documentText";

const decoder = new TextDecoder();
const textOf = (parts: readonly (string | Uint8Array)[]) =>
  parts.map((p) => (typeof p === "string" ? p : decoder.decode(p))).join("");

const doc = (data: Record<string, unknown>, extra: Record<string, unknown> = {}) =>
  ({ schemaVersion: 1, ...extra, data }) as unknown as StorageSchema;

describe("documentText", () => {
  it.each([
    ["an empty document", doc({ clients: [], projects: [], tasks: [], members: [], budgets: [], budgetLines: [] })],
    ["texts to escape", doc({ clients: [{ id: "c", name: 'a "b"\n\\ ñ € 𝄞 \u0001', notes: "\ud800" }] })],
    ["numbers, booleans and null", doc({ tasks: [{ id: "t", order: 1, price: 0.1, done: false, end: null, big: 1e21 }] })],
    ["members JSON leaves out", doc({ clients: [{ id: "c", gone: undefined, fn: () => 1 }], skipped: undefined })],
    ["elements JSON writes as null", doc({ clients: [undefined, null, 3, "x", () => 1] })],
    ["a nested value", doc({ clients: [{ id: "c", tags: ["a", { b: 1 }] }], extra: { n: 1 } })],
    ["keys in their own order", doc({ budgetLines: [{ z: 1, a: 2 }], clients: [] }, { after: true })],
    ["a record with its own toJSON", doc({ clients: [{ id: "c", toJSON: () => ({ id: "other" }) }] })],
    ["no data", { schemaVersion: 1 } as unknown as StorageSchema],
  ])("gives the text JSON.stringify gives: %s", (_, schema) => {
    expect(textOf(documentText(schema).parts)).toBe(JSON.stringify(schema));
  });

  it("takes a known list's text as it is and gives the text of every list", () => {
    const clients = [{ id: "c", name: "antes" }];
    const tasks = [{ id: "t" }];
    const knownBytes = new TextEncoder().encode('[{"id":"c","name":"sabido"}]');
    const known = new WeakMap<object, Uint8Array>([[clients, knownBytes]]);
    const made = documentText(doc({ clients, tasks }), known);
    expect(textOf(made.parts)).toBe('{"schemaVersion":1,"data":{"clients":[{"id":"c","name":"sabido"}],"tasks":[{"id":"t"}]}}');
    expect(made.parts).toContain(knownBytes);
    expect([...made.lists].map(([name, bytes]) => [name, decoder.decode(bytes)])).toEqual([
      ["clients", '[{"id":"c","name":"sabido"}]'],
      ["tasks", '[{"id":"t"}]'],
    ]);
  });
});
