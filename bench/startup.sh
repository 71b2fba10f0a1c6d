#!/usr/bin/env bash
# Runs the start-up benchmark under a private Xvfb with a throwaway home.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build}
sandbox=$(mktemp -d)
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$sandbox" "$displayfile"' EXIT
for _ in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$displayfile")" HOME=$sandbox XDG_DATA_HOME=$sandbox/data
node "$here/startup.mjs" "$build/src/tandrel-bench" "$build/bench/bare-webview"
