#!/usr/bin/env bash
# The chat benchmarks: parse_privmsg on the recorded chat server session, the
# relay's fan-out against the reference broadcast server on ws, and the relay
# through the real app (on port 4456). All in the display wrapper's own
# network, so the relays' ports meet no other run's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build}
exec "$here/../with_display.sh" bash -c '
  set -euo pipefail
  "$1/bench/chat/privmsg_bench"
  node "$2/relay_fanout.mjs" "$1"
  node "$2/relay_app.mjs" "$1"
' bash "$build" "$here"
