#!/usr/bin/env bash
# The heard player benchmark: the automation build under WebKitWebDriver with
# its sound in a private PulseAudio sink, and a real OBS, in a private Xvfb
# with a throwaway home (with_display.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build}
app=$build/src/tandrel-automation
[ -x "$app" ] || { echo "bench: $app is missing; build first" >&2; exit 1; }
export X_CLOSE_WINDOWS=$build/tests/e2e/tools/x_close_windows
exec "$here/../with_driver.sh" "$here/player.mjs" "$app"
