import { describe, expect, it } from "vitest";
import { member } from "../../data/testing/records";
import { ageInYears, parseBirthDate } from "./birthDate";
import { filterMembers, sortMembersByDisplayName } from "./memberList";

const day = (y: number, m: number, d: number) => new Date(y, m - 1, d);

describe("age from the birth date", () => {
  const today = day(2026, 12, 17);
  it.each([
    { birth: "1996-12-17", age: 30, why: "goes up on the birthday itself" },
    { birth: "1996-12-18", age: 29, why: "not yet the day before" },
    { birth: "2026-12-17", age: 0, why: "born today" },
    { birth: "2026-12-18", age: undefined, why: "a date after today has no age" },
    { birth: "1990-5-3", age: 36, why: "one-digit month and day" },
    { birth: "  1990-05-03 ", age: 36, why: "trimmed" },
    { birth: "1990-02-30", age: undefined, why: "a day that does not exist" },
    { birth: "3/5/1990", age: undefined, why: "not a date this program writes" },
    { birth: "", age: undefined, why: "empty" },
  ])("$birth: $why", ({ birth, age }) => {
    expect(ageInYears(birth, today)).toBe(age);
  });

  it("a 29 February birthday goes up on 1 March in other years", () => {
    expect(ageInYears("2000-02-29", day(2025, 2, 28))).toBe(24);
    expect(ageInYears("2000-02-29", day(2025, 3, 1))).toBe(25);
  });

  it("a stored date-time gives its local day", () => {
    const local = new Date(1990, 4, 3, 15, 30);
    expect(parseBirthDate(local.toISOString())?.getTime()).toBe(day(1990, 5, 3).getTime());
  });
});

describe("employee list", () => {
  const ana = member("ana", { name: "Ana", lastName: "Pérez", mobile: "600 1", role: "Pintora" });
  const luis = member("luis", { name: "Luis", lastName: "Abad", email: "luis@taller.es" });
  const nobody = member("nobody", { name: " ", lastName: "" });
  const sorted = sortMembersByDisplayName([ana, nobody, luis], "es-ES");

  it("sorts by display name; a member without names sorts as -", () => {
    expect(sorted.map((m) => m.id)).toEqual(["nobody", "luis", "ana"]);
  });

  it.each([
    { search: "perez", ids: ["ana"] },
    { search: "  PÉREZ  ", ids: ["ana"] },
    { search: "pérez, ana", ids: ["ana"] },
    { search: "ana perez", ids: [] },
    { search: "pintora", ids: ["ana"] },
    { search: "taller.es", ids: ["luis"] },
    { search: "600 1", ids: ["ana"] },
    { search: "600  1", ids: [] },
  ])("$search finds $ids", ({ search, ids }) => {
    expect(filterMembers(sorted, search).map((m) => m.id)).toEqual(ids);
  });
});
