#!/usr/bin/env bash
# The CHAT tab under load: the automation build of the app under
# WebKitWebDriver on a private Xvfb, its Twitch reader fed by a local IRC
# server. Needs root (the app runs in a mount namespace of its own, see
# tests/e2e/chat_view/app.mjs) and the fixed ports 4456 and 6667 (the e2e lock).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build}
exec "$here/../with_display.sh" bash -c '
  set -euo pipefail
  port=$(node -e "const s=require(\"net\").createServer();s.listen(0,\"127.0.0.1\",()=>{console.log(s.address().port);s.close()})")
  WebKitWebDriver --port="$port" >/dev/null 2>&1 &
  driver=$!
  trap "kill $driver 2>/dev/null; wait $driver 2>/dev/null" EXIT
  for _ in $(seq 100); do curl -sf -o /dev/null "http://127.0.0.1:$port/status" && break; sleep 0.1; done
  node "$0" "$1" "http://127.0.0.1:$port" "$driver"
' "$here/chat_view.mjs" "$build/src/tandrel-automation"
