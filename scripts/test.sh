#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the core (plain and sanitized),
# the interface, and the browser tests in the real window. Ends with "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
results="$root/test-results"
rm -rf "$results"; mkdir -p "$results"

scripts/install.sh || { echo "0 passed, 1 failed"; exit 1; }

passed=0; failed=0
count() { passed=$((passed + $1)); failed=$((failed + $2)); }

# ctest prints "NN% tests passed, F tests failed out of T".
ctest_counts() {
  local line total fails
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n1)
  if [[ -z "$line" ]]; then echo "0 1"; return; fi
  fails=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  echo "$((total - fails)) $fails"
}

echo "== build"
if ! scripts/build.sh >"$results/build.log" 2>&1; then
  tail -n 60 "$results/build.log"; echo "0 passed, 1 failed"; exit 1
fi

echo "== core tests"
(cd build && ctest --output-on-failure -j "$(nproc)") >"$results/ctest.log" 2>&1
read -r p f < <(ctest_counts "$results/ctest.log"); count "$p" "$f"
grep -E 'tests passed|\*\*\*Failed|Failed  ' "$results/ctest.log" | tail -n 20

echo "== core tests (address + undefined sanitizers)"
if scripts/build.sh --sanitize >"$results/build-asan.log" 2>&1; then
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$(nproc)") >"$results/ctest-asan.log" 2>&1
  read -r p f < <(ctest_counts "$results/ctest-asan.log"); count "$p" "$f"
  grep -E 'tests passed|\*\*\*Failed|Failed  ' "$results/ctest-asan.log" | tail -n 20
else
  tail -n 40 "$results/build-asan.log"; count 0 1
fi

echo "== interface tests"
(cd ui && npx vitest run --reporter=default --reporter=json --outputFile.json="$results/vitest.json") >"$results/vitest.log" 2>&1
if [[ -f "$results/vitest.json" ]]; then
  read -r p f < <(node -e 'const r=require(process.argv[1]); console.log(r.numPassedTests, r.numFailedTests + (r.numFailedTestSuites||0))' "$results/vitest.json")
  count "$p" "$f"; echo "vitest: $p passed, $f failed"
  ((f == 0)) || tail -n 60 "$results/vitest.log"
else
  tail -n 60 "$results/vitest.log"; count 0 1
fi

if [[ -d tests/browser ]] && compgen -G "tests/browser/*.test.mjs" >/dev/null; then
  echo "== browser tests"
  if [[ -x build/tessel ]]; then
    TESSEL_BIN="$root/build/tessel" TESSEL_RESULTS="$results" \
      node --test --test-concurrency=1 --test-reporter=spec tests/browser/ >"$results/browser.log" 2>&1
    p=$(grep -E '^ℹ pass [0-9]+' "$results/browser.log" | awk '{print $3}'); f=$(grep -E '^ℹ fail [0-9]+' "$results/browser.log" | awk '{print $3}')
    p=${p:-0}; f=${f:-1}; count "$p" "$f"; echo "browser: $p passed, $f failed"
    ((f == 0)) || tail -n 80 "$results/browser.log"
  else
    echo "browser: the window was not built"; count 0 1
  fi
fi

echo "$passed passed, $failed failed"
((failed == 0))
