#!/usr/bin/env bash
# The mixer meter benchmark: a real OBS Studio (tests/e2e/obs) and the
# automation build under WebKitWebDriver, in a private Xvfb with a throwaway
# home (with_display.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build}
app=$build/src/tandrel-automation
[ -x "$app" ] || { echo "bench: $app is missing; build first" >&2; exit 1; }
command -v obs >/dev/null || { echo "bench: OBS Studio is missing; run tools/install-deps.sh test" >&2; exit 77; }
# OBS is closed through its window, as the end-to-end tests do.
export X_CLOSE_WINDOWS=$build/tests/e2e/tools/x_close_windows
export SDL_AUDIODRIVER=dummy
exec "$here/../with_driver.sh" "$here/meters.mjs" "$app"
