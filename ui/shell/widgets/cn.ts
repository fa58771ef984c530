import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

// Later classes win over earlier ones of the same kind, so a caller can override a widget's look.
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}
