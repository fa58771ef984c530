import { describe, expect, it } from "vitest";
import { failureText } from "./failureText";

describe("failureText", () => {
  it.each([
    [new Error(" Archivo no encontrado "), "Archivo no encontrado"],
    ["Error de E/S: disco lleno", "Error de E/S: disco lleno"],
    ["   ", "fallback"],
    [new Error(""), "fallback"],
    [undefined, "fallback"],
    [{ message: "not an error object" }, "fallback"],
  ])("%j gives %j", (error, text) => {
    expect(failureText(error, "fallback")).toBe(text);
  });
});
