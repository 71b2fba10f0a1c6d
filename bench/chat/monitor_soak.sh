#!/usr/bin/env bash
# Soak of the hidden chat monitor window: a live-chat response every second
# for SOAK_SECONDS (default 600) against the stand-in page, in the e2e
# harness's private network; prints how many reached the relay.
#   bench/chat/monitor_soak.sh            # 10 minutes
#   SOAK_SECONDS=60 bench/chat/monitor_soak.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export SOAK_SECONDS=${SOAK_SECONDS:-600}
E2E_ONLY=$root/bench/chat/monitor_soak.mjs exec "$root/tests/e2e/run.sh"
