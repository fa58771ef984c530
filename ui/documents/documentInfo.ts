// The engine writes its own name and the time of writing into every file's information
// dictionary; the documents carry none. The dictionary and the texts it points to are blanked
// in place (each byte kept where it was, so the cross-reference offsets stay true) and the
// trailer no longer names it.

const latin1 = new TextDecoder("latin1");

function blank(bytes: Uint8Array, from: number, to: number): void {
  bytes.fill(0x20, from, to);
}

// The span of the object `id` between "obj" and "endobj", or null.
function objectBody(text: string, id: string): [number, number] | null {
  const head = new RegExp(`(^|[\\r\\n])${id} 0 obj`, "g");
  let match: RegExpExecArray | null;
  let start = -1;
  while ((match = head.exec(text))) start = match.index + match[0].length;
  if (start < 0) return null;
  const end = text.indexOf("endobj", start);
  return end < 0 ? null : [start, end];
}

export function withoutDocumentInfo(bytes: Uint8Array): Uint8Array {
  const text = latin1.decode(bytes);
  const trailer = text.lastIndexOf("trailer");
  if (trailer < 0) return bytes;
  const infoRef = /\/Info (\d+) 0 R/.exec(text.slice(trailer));
  if (!infoRef) return bytes;
  const info = objectBody(text, infoRef[1]);
  if (info) {
    const dictionary = text.slice(info[0], info[1]);
    for (const [, id] of dictionary.matchAll(/\/\w+ (\d+) 0 R/g)) {
      const value = objectBody(text, id);
      if (!value) continue;
      blank(bytes, value[0], value[1]);
      if (value[1] - value[0] > 5) bytes.set([0x6e, 0x75, 0x6c, 0x6c], value[0] + 1); // null
    }
    const open = text.indexOf("<<", info[0]);
    const close = text.lastIndexOf(">>", info[1]);
    if (open >= 0 && close > open) blank(bytes, open + 2, close);
  }
  const at = trailer + infoRef.index;
  blank(bytes, at, at + infoRef[0].length);
  return bytes;
}
