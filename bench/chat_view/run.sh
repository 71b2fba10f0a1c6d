#!/usr/bin/env bash
# The CHAT tab under load: the automation build of the app under
# WebKitWebDriver on a private Xvfb, its Twitch reader fed by a local IRC
# server. Needs root (the app runs in a mount namespace of its own, see
# tests/e2e/chat_view/app.mjs) and the fixed ports 4456 and 6667 (the e2e lock).
# Three pairs of runs of about 12 minutes each; for a quick look:
#   CHAT_VIEW_HOLD_S=60 CHAT_VIEW_PAIRS=1 bench/chat_view/run.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build}
exec "$here/../with_driver.sh" "$here/chat_view.mjs" "$build/src/tandrel-automation"
