#!/usr/bin/env bash
# The chat benchmarks: parse_privmsg on the recorded chat server session, the
# relay's fan-out against the reference broadcast server on ws, and the relay
# through the real app (on port 4456, in the display wrapper's own network).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build}
"$build/bench/chat/privmsg_bench"
node "$here/relay_fanout.mjs" "$build"
"$here/../with_display.sh" node "$here/relay_app.mjs" "$build"
