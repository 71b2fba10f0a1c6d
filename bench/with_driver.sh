#!/usr/bin/env bash
# Runs a benchmark script (node) against the app under WebKitWebDriver, in a
# private Xvfb with a throwaway home (with_display.sh):
#   with_driver.sh SCRIPT.mjs APP  ->  node SCRIPT.mjs APP DRIVER_URL DRIVER_PID
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/with_display.sh" bash -c '
  set -euo pipefail
  port=$(node -e "const s=require(\"net\").createServer();s.listen(0,\"127.0.0.1\",()=>{console.log(s.address().port);s.close()})")
  WebKitWebDriver --port="$port" >/dev/null 2>&1 &
  driver=$!
  # The driver ends by our signal; that is no failure of the run.
  trap "kill $driver 2>/dev/null; wait $driver 2>/dev/null || true" EXIT
  for _ in $(seq 100); do curl -sf -o /dev/null "http://127.0.0.1:$port/status" && break; sleep 0.1; done
  node "$0" "$1" "http://127.0.0.1:$port" "$driver"
' "$@"
