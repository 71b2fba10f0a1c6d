#!/usr/bin/env bash
# End-to-end tests: a private Xvfb, WebKitWebDriver, and the automation build
# of the app; each started here and stopped by process id.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$root/build}
app=$build/src/tandrel-automation
[ -x "$app" ] || { echo "e2e: $app is missing; build first" >&2; exit 1; }

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

free_port() {
  node -e "const s=require('net').createServer();s.listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})"
}

displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp 3>"$displayfile" >"$build/e2e-xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$displayfile")"
rm -f "$displayfile"

port=$(free_port)
WebKitWebDriver --port="$port" >"$build/e2e-webdriver.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do curl -sf "http://127.0.0.1:$port/status" >/dev/null && break; sleep 0.1; done

export TANDREL_APP=$app WEBDRIVER_URL=http://127.0.0.1:$port E2E_ARTIFACTS=$build/e2e
node --test --test-concurrency=1 "$here"/*.test.mjs
