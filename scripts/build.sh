#!/usr/bin/env bash
# Builds the interface and then the core, the window and the tests into build/.
# With --sanitize, builds the core and its tests with address and undefined-behaviour sanitizers into build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

if [[ "${1:-}" == "--sanitize" ]]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTESSEL_SANITIZE=ON -DTESSEL_BUILD_SHELL=OFF -DTESSEL_BUILD_BENCH=OFF >/dev/null
  cmake --build build-asan -j "$jobs"
  exit 0
fi

# A fresh clone has no ui/node_modules yet: the interface's build tools come with its packages.
scripts/ui_packages.sh
(cd ui && npm run --silent build >/dev/null)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
