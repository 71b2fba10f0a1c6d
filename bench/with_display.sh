#!/usr/bin/env bash
# Runs a command under a private Xvfb with a throwaway home, for the
# benchmarks that show windows. The session bus points nowhere, so nothing is
# started on the app's behalf and the credential storage reads as empty.
set -euo pipefail
# Again inside a network of its own (loopback only), like the end-to-end run:
# the app's fixed ports never meet another run's, so benchmarks can run beside
# other work.
if [ -z "${TANDREL_BENCH_NAMESPACED:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "bench: the run's private network needs root (unshare --net)" >&2; exit 1; }
  TANDREL_BENCH_NAMESPACED=1 exec unshare --net "$0" "$@"
fi
ip link set lo up
# GLib's lookups (so the web view's) count 127.0.0.1 as no configured address.
ip addr add 127.0.0.2/8 dev lo
sandbox=$(mktemp -d)
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$sandbox" "$displayfile"' EXIT
for _ in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || { echo "bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$displayfile")"
export HOME=$sandbox/home XDG_DATA_HOME=$sandbox/data XDG_CONFIG_HOME=$sandbox/config XDG_CACHE_HOME=$sandbox/cache
export XDG_RUNTIME_DIR=$sandbox/run DBUS_SESSION_BUS_ADDRESS=unix:path=$sandbox/no-bus NO_AT_BRIDGE=1
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
"$@"
