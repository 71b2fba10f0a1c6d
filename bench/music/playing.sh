#!/usr/bin/env bash
# The player benchmark: the automation build under WebKitWebDriver, in
# a private Xvfb with a throwaway home (with_display.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build}
app=$build/src/tandrel-automation
[ -x "$app" ] || { echo "bench: $app is missing; build first" >&2; exit 1; }
# No sound device here: the music goes to SDL's silent output, which still pulls the samples.
export SDL_AUDIODRIVER=dummy
exec "$here/../with_driver.sh" "$here/playing.mjs" "$app"
