import type { StorageSchema } from "../workspace/types";

// A document's JSON text, the very text JSON.stringify gives, in parts: the texts around the
// lists of its data, and each list as its UTF-8 bytes. A list whose bytes are `known` is not
// written again; `lists` gives the bytes of every list of the data, by name, to keep.
export interface DocumentText {
  parts: (string | Uint8Array)[];
  lists: Map<string, Uint8Array>;
}

const encoder = new TextEncoder();

const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value) && !("toJSON" in value);

// Lays out an object's members in its own order into `parts`, each value by `write`; a member
// JSON.stringify leaves out (undefined, a function) is left out here too.
function objectParts(
  object: Record<string, unknown>,
  parts: (string | Uint8Array)[],
  write: (key: string, value: unknown, prefix: string) => boolean,
): void {
  let prefix = "{";
  for (const key of Object.keys(object)) {
    if (write(key, object[key], `${prefix}${JSON.stringify(key)}:`)) prefix = ",";
  }
  parts.push(prefix === "{" ? "{}" : "}");
}

export function documentText(schema: StorageSchema, known?: WeakMap<object, Uint8Array>): DocumentText {
  const parts: (string | Uint8Array)[] = [];
  const lists = new Map<string, Uint8Array>();
  const plain = (value: unknown, prefix: string) => {
    const text = JSON.stringify(value);
    if (text === undefined) return false;
    parts.push(prefix + text);
    return true;
  };
  if (!isPlainObject(schema)) {
    plain(schema, "");
    return { parts, lists };
  }
  objectParts(schema, parts, (key, value, prefix) => {
    if (key !== "data" || !isPlainObject(value)) return plain(value, prefix);
    parts.push(prefix);
    objectParts(value, parts, (name, list, listPrefix) => {
      if (!Array.isArray(list)) return plain(list, listPrefix);
      const bytes = known?.get(list) ?? encoder.encode(JSON.stringify(list));
      lists.set(name, bytes);
      parts.push(listPrefix, bytes);
      return true;
    });
    return true;
  });
  return { parts, lists };
}
