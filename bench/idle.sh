#!/usr/bin/env bash
# The idle-cost benchmark, under a private Xvfb with a throwaway home; OBS
# Studio is started the way the end-to-end harness starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build}
export X_CLOSE_WINDOWS=$build/tests/e2e/tools/x_close_windows
exec "$here/with_display.sh" node "$here/idle.mjs" "$build/src/tandrel-bench" "$build/bench/bare-webview"
