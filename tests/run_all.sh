#!/usr/bin/env bash
# `make test`: the native unit tests, the page's tests and the end-to-end
# tests, each run whatever the one before gave; then one closing line per kind
# and a failing status when any kind failed.
# Usage: BUILD_DIR=build JOBS=8 tests/run_all.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD_DIR:-$root/build}" && pwd)
jobs=${JOBS:-$(nproc)}
logs=$build/test-logs
mkdir -p "$logs"

# ctest's own count: "97% tests passed, 3 tests failed out of 120".
(ctest --test-dir "$build" --output-on-failure -j "$jobs" 2>&1; echo "status $?") | tee "$logs/native.log"
native=$(grep -Eo '[0-9]+ tests? failed out of [0-9]+' "$logs/native.log" | tail -1)
native_status=$(tail -1 "$logs/native.log" | cut -d' ' -f2)
if [ -n "$native" ]; then
  read -r failed _ _ _ _ total <<<"$native"
  native="native: $((total - failed)) passed, $failed failed"
else
  native="native: no result (see $logs/native.log)"
fi

# The page's layout is checked like clang-format's for C++: `make format` mends it.
format_status=0
(cd "$root/page" && npm run format:check) || format_status=1
(cd "$root/page" && TANDREL_COMMAND_TABLE="$build/command_table.json" npx vitest run 2>&1; echo "status $?") | tee "$logs/page.log"
page_status=$(tail -1 "$logs/page.log" | cut -d' ' -f2)
# vitest's count: "Tests  2 failed | 310 passed (312)", colours aside.
tests_line=$(sed 's/\x1b\[[0-9;]*m//g' "$logs/page.log" | grep -E '^ *Tests ' | tail -1)
page_passed=$(grep -Eo '[0-9]+ passed' <<<"$tests_line" | cut -d' ' -f1)
page_failed=$(grep -Eo '[0-9]+ failed' <<<"$tests_line" | cut -d' ' -f1)
page="page: ${page_passed:-0} passed, ${page_failed:-0} failed"
[ "$format_status" -eq 0 ] || page="$page; the layout check failed (make format mends it)"
[ -n "$tests_line" ] || page="page: no result (see $logs/page.log)"

# tests/e2e/run.sh ends with its own count: "e2e: 113 passed, 0 failed".
(BUILD_DIR=$build "$root/tests/e2e/run.sh" 2>&1; echo "status $?") | tee "$logs/e2e.log"
e2e_status=$(tail -1 "$logs/e2e.log" | cut -d' ' -f2)
e2e=$(grep -E '^e2e: [0-9]+ passed' "$logs/e2e.log" | tail -1)
[ -n "$e2e" ] || e2e="e2e: no result (see $logs/e2e.log)"

echo
echo "$native"
echo "$page"
echo "$e2e"
for status in "$native_status" "$format_status" "$page_status" "$e2e_status"; do
  [ "$status" = 0 ] || exit 1
done
