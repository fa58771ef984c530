// The application mark: a rounded badge with a curving band cut out of it (view box 0 0 1024 1024).
// The band runs against the badge's winding, so it is cut out under either fill rule.
export const markViewBox = "0 0 1024 1024";

export const markPath =
  "M284 64H740C861.503 64 960 162.497 960 284V740C960 861.503 861.503 960 740 960H284C162.497 960 64 861.503 64 740V284C64 162.497 162.497 64 284 64ZM176 632.5V774C346 542 534 892 848 566V424.5C534 750 346 400 176 632.5Z";
