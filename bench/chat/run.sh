#!/usr/bin/env bash
# The chat benchmarks: parse_privmsg on the recorded chat server session, the
# relay's fan-out against the reference broadcast server on ws, and the relay
# through the real app (on port 4456, so under the end-to-end lock).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build}
"$build/bench/chat/privmsg_bench"
node "$here/relay_fanout.mjs" "$build"
flock /tmp/tandrel-e2e.lock "$here/../with_display.sh" node "$here/relay_app.mjs" "$build"
