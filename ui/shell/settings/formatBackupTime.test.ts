import { afterAll, beforeAll, describe, expect, it } from "vitest";

describe("formatBackupTime", () => {
  const previousTz = process.env.TZ;
  let formatBackupTime: (value: string | null | undefined) => string;

  beforeAll(async () => {
    process.env.TZ = "Europe/Madrid";
    ({ formatBackupTime } = await import("./formatBackupTime"));
  });
  afterAll(() => {
    process.env.TZ = previousTz;
  });

  it.each([
    [undefined, "-"],
    ["", "-"],
    ["ayer por la tarde", "ayer por la tarde"],
    ["2026-03-14T09:30:05.123456+00:00", "14 mar 2026, 10:30"],
    ["2026-08-01T22:05:00Z", "2 ago 2026, 0:05"],
  ])("%j reads %j", (stored, shown) => {
    expect(formatBackupTime(stored)).toBe(shown);
  });
});
