#!/usr/bin/env bash
# The music engine heard beside a busy machine against paplay (heard.mjs), in
# a network of its own with a throwaway home (with_display.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../../build}
player=$build/bench/audio/engine_player
[ -x "$player" ] || { echo "bench: $player is missing; build first" >&2; exit 1; }
exec "$here/../with_display.sh" node "$here/heard.mjs" "$player"
