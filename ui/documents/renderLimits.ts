// How long one document may take to render before it is given up. A layout that never ends
// would otherwise keep the view busy, and every later document waiting, until a restart. The
// allowance grows with the rows of the document, so a long report on a slow, busy machine is
// never cut short while it is still making progress.

const baseMs = 60_000;
const perRowMs = 25;

// The records a document lays out: the items of every list in its props, a few levels deep
// (tasks, budget lines, report groups and their tasks, the deliveries of each day).
export function countRows(value: unknown, depth = 0): number {
  if (depth > 3 || value === null || typeof value !== "object") return 0;
  if (value instanceof Map) return [...value.values()].reduce((sum: number, item) => sum + countRows(item, depth + 1), 0);
  if (Array.isArray(value)) return value.length + value.reduce((sum: number, item) => sum + countRows(item, depth + 1), 0);
  return Object.values(value).reduce((sum: number, item) => sum + countRows(item, depth + 1), 0);
}

// What a test driving the real window may ask of the next render: that it never end (its
// worker spins until it is stopped) or that it fail as a broken layout does, and a shorter
// limit. Only a window under automation reads it; for a user it does not exist.
export type RenderTrial = "stall" | "fail";

export interface RenderTestControls {
  next?: RenderTrial;
  timeLimitMs?: number;
}

function testControls(): RenderTestControls | null {
  if (typeof navigator === "undefined" || navigator.webdriver !== true) return null;
  const controls = (globalThis as { __tesselRenderTest?: RenderTestControls }).__tesselRenderTest;
  return controls && typeof controls === "object" ? controls : null;
}

export interface RenderPlan {
  limitMs: number;
  trial?: RenderTrial;
}

export function planRender(props: object): RenderPlan {
  const controls = testControls();
  const trial = controls?.next === "stall" || controls?.next === "fail" ? controls.next : undefined;
  if (controls && trial) delete controls.next;
  const asked = controls?.timeLimitMs;
  const limitMs = typeof asked === "number" && asked > 0 ? asked : baseMs + perRowMs * countRows(props);
  return trial ? { limitMs, trial } : { limitMs };
}
