#!/usr/bin/env bash
# Runs one test command COUNT times, one after another, while stress-ng keeps
# WORKERS CPU workers busy (16 by default: twice the cores of the usual test
# machine), and prints how many runs passed. For showing that a test holds on
# a loaded machine; each run's output goes to LOG_DIR/run-N.log. WORKERS=0
# starts no stress-ng (for series run side by side under one load; series of
# one end-to-end file side by side each take an E2E_LOG_DIR of their own).
# Usage: tests/repeat_under_load.sh COUNT COMMAND [ARGS...]
#   e.g. tests/repeat_under_load.sh 30 ctest --test-dir build -R 'Relay.KeepsAccepting'
#        E2E_ONLY=$PWD/tests/e2e/mixer.test.mjs BUILD_DIR=$PWD/build \
#          tests/repeat_under_load.sh 30 tests/e2e/run.sh
set -uo pipefail
[ $# -ge 2 ] || { echo "usage: $0 COUNT COMMAND [ARGS...]" >&2; exit 2; }
count=$1
shift
workers=${WORKERS:-16}
logs=${LOG_DIR:-$(mktemp -d)}
mkdir -p "$logs"

if [ "$workers" -gt 0 ]; then
  command -v stress-ng >/dev/null || { echo "$0: stress-ng is missing; run tools/install-deps.sh test" >&2; exit 1; }
  stress-ng --cpu "$workers" --timeout 60m >"$logs/stress-ng.log" 2>&1 &
  stress=$!
  trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null' EXIT
fi

passed=0
for run in $(seq "$count"); do
  if "$@" >"$logs/run-$run.log" 2>&1; then
    passed=$((passed + 1))
  else
    echo "run $run failed: $logs/run-$run.log"
  fi
  echo "after run $run: $passed passed; load $(cut -d' ' -f1-3 /proc/loadavg)"
done
echo "$passed of $count passed (stress-ng CPU workers started here: $workers; logs in $logs)"
[ "$passed" -eq "$count" ]
