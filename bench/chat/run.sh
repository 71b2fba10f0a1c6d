#!/usr/bin/env bash
# The chat benchmarks: parse_privmsg on the recorded chat server session, and
# the relay's fan-out against the reference broadcast server on ws.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build}
"$build/bench/chat/privmsg_bench"
node "$here/relay_fanout.mjs" "$build"
