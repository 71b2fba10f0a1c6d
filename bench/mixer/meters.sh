#!/usr/bin/env bash
# The mixer meter benchmark: the automation build under WebKitWebDriver, in a
# private Xvfb with a throwaway home (with_display.sh); the music plays into
# SDL's silent output.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build}
app=$build/src/tandrel-automation
[ -x "$app" ] || { echo "bench: $app is missing; build first" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy
exec "$here/../with_driver.sh" "$here/meters.mjs" "$app"
