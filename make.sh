#!/usr/bin/env bash
# `make` for a machine that has only the base system and git: installs make
# and what the app needs to build, then runs make with the given targets.
# Usage: ./make.sh run | ./make.sh test
set -euo pipefail
cd "$(dirname "$0")"
command -v make >/dev/null || ./tools/install-deps.sh run
exec make "$@"
