#!/usr/bin/env bash
# The start-up benchmark, under a private Xvfb with a throwaway home.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build}
exec "$here/with_display.sh" node "$here/startup.mjs" "$build/src/tandrel-bench" "$build/bench/bare-webview"
