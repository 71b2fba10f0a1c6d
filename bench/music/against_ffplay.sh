#!/usr/bin/env bash
# The app playing music against ffplay playing the same file to the same
# PulseAudio sink: the automation build under WebKitWebDriver, in a private
# Xvfb with a throwaway home (with_display.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build}
app=$build/src/tandrel-automation
[ -x "$app" ] || { echo "bench: $app is missing; build first" >&2; exit 1; }
command -v ffplay >/dev/null || { echo "bench: ffplay is missing" >&2; exit 77; }
exec "$here/../with_driver.sh" "$here/against_ffplay.mjs" "$app"
