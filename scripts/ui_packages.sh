#!/usr/bin/env bash
# Installs the interface's packages (npm ci in ui/) when they are missing or the lock file changed
# since the last install; otherwise does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v npm >/dev/null 2>&1; then
  echo "ui_packages: npm is not installed; scripts/install.sh installs it" >&2
  exit 1
fi

stamp=ui/node_modules/.tessel-lock-stamp
if [[ ! -f $stamp ]] || ! cmp -s ui/package-lock.json "$stamp"; then
  echo "install: npm ci"
  (cd ui && npm ci --no-audit --no-fund --loglevel=error)
  cp ui/package-lock.json "$stamp"
fi
