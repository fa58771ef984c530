// A sidebar entry is active on its own path and, path segment by path segment, on every path below
// it ("/clientes/42" but not "/clientesX"); an entry marked `end` (home) only on its exact path.
export function isNavItemActive(pathname: string, url: string, end = false): boolean {
  const path = trimTrailingSlash(pathname);
  const target = trimTrailingSlash(url);
  if (path === target) return true;
  if (end || target === "/") return false;
  return path.startsWith(`${target}/`);
}

function trimTrailingSlash(path: string): string {
  return path.length > 1 && path.endsWith("/") ? path.replace(/\/+$/, "") || "/" : path;
}
