#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on its default data file.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
scripts/build.sh
if [[ ! -x build/tessel ]]; then
  echo "run: the window is not built yet; the core and its tests are in build/" >&2
  exit 0
fi
exec build/tessel "$@"
