#!/usr/bin/env bash
# One end-to-end test file, started by tests/e2e/run.sh in network and mount
# namespaces of its own (unshare --net --mount), so that files run side by
# side share no port (the platform's 443, the chat service's 6667, the app's
# relay) and no socket (X, D-Bus). The file has its own Xvfb display, so its X
# tools and key presses see its windows only, and a private home for its app:
# data folder, a private D-Bus session with a real Secret Service, a stand-in
# browser that records what it is asked to open, and a WebKitWebDriver that
# starts the app there. Nothing an earlier or neighbouring file stored changes
# this one. Every process started here is stopped by process id when it ends.
# Usage (from run.sh, which exports the run's settings): run_file.sh FILE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
file=$1
name=$(basename "$file" .test.mjs)
: "${E2E_RUN_DIR:?run_file.sh is started by tests/e2e/run.sh}" "${E2E_LOGS:?}"

source "$here/net/private_network.sh"

# The processes below PID, children after their own children.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1"); do
    descendants "$child"
    echo "$child"
  done
}

# Each started process and all below it (the test process's OBS, app and
# servers, the driver's app) are asked to end; the list is taken before the
# first kill, while the tree is whole.
pids=()
cleanup() {
  local all=() pid
  for pid in "${pids[@]}"; do all+=("$pid" $(descendants "$pid")); done
  for pid in "${all[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Polls a check every 0.1 s for up to 60 s (a bound for a start that fails: a
# loaded machine starts these in seconds); on a time-out says what it waited
# for and where to look, and ends the file.
wait_for() {
  local what=$1 log=$2
  shift 2
  for _ in $(seq 600); do "$@" && return; sleep 0.1; done
  echo "e2e: gave up after 60 s waiting for $what; see $log" >&2
  exit 1
}

free_port() {
  node -e "const s=require('net').createServer();s.listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})"
}

secrets_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}

private_loopback

export E2E_SANDBOX=$E2E_RUN_DIR/$name
export HOME=$E2E_SANDBOX/home XDG_DATA_HOME=$E2E_SANDBOX/data XDG_CONFIG_HOME=$E2E_SANDBOX/config
export XDG_CACHE_HOME=$E2E_SANDBOX/cache XDG_RUNTIME_DIR=$E2E_SANDBOX/run
# Temporary files too (the app's overlay page, the harnesses' folders) stay in the file's folder.
export TMPDIR=$E2E_SANDBOX/tmp
mkdir -p "$HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The display's socket folder is the file's own: every file's Xvfb is :0, and
# none replaces another's socket there (nor one outside the run).
mkdir -p /tmp/.X11-unix
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
# So is the folder Xvfb writes its compiled keymap to (Debian's Xvfb:
# /var/lib/xkb): two files' servers starting at once would write the same
# name there, and one of them fails to start its keyboard.
[ ! -d /var/lib/xkb ] || mount -t tmpfs tmpfs /var/lib/xkb
# -noreset: no reset may close the display between two of the file's apps.
displayfile=$E2E_SANDBOX/display
Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp -noreset 3>"$displayfile" >"$E2E_LOGS/$name-xvfb.log" 2>&1 &
pids+=($!)
wait_for "Xvfb to give its display number" "$E2E_LOGS/$name-xvfb.log" test -s "$displayfile"
export DISPLAY=":$(tr -d '\n' <"$displayfile")"

export E2E_OPENED=$E2E_SANDBOX/opened.txt
cat >"$E2E_SANDBOX/record-url" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$1" >>"$E2E_OPENED"
SCRIPT
chmod +x "$E2E_SANDBOX/record-url"
cat >"$XDG_DATA_HOME/applications/tandrel-test-browser.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Test browser
Exec=$E2E_SANDBOX/record-url %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;
DESKTOP
cat >"$XDG_CONFIG_HOME/mimeapps.list" <<MIME
[Default Applications]
x-scheme-handler/http=tandrel-test-browser.desktop
x-scheme-handler/https=tandrel-test-browser.desktop
x-scheme-handler/mailto=tandrel-test-browser.desktop
x-scheme-handler/tel=tandrel-test-browser.desktop
MIME

# Without the display: the bus would stay registered on it after the file.
eval "$(DISPLAY= dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
printf 'e2e-keyring' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$E2E_LOGS/$name-keyring.log" 2>&1 &
pids+=($!)
wait_for "gnome-keyring to own org.freedesktop.secrets" "$E2E_LOGS/$name-keyring.log" secrets_owned

port=$(free_port)
WebKitWebDriver --port="$port" >"$E2E_LOGS/$name-webdriver.log" 2>&1 &
pids+=($!)
wait_for "WebKitWebDriver on port $port" "$E2E_LOGS/$name-webdriver.log" \
  curl -sf -o /dev/null "http://127.0.0.1:$port/status"
export WEBDRIVER_URL=http://127.0.0.1:$port

# E2E_NAME_PATTERN runs only the cases whose names match (node's
# --test-name-pattern). In the background, so that a TERM or INT is handled
# at once rather than once the tests end.
{ node --test ${E2E_NAME_PATTERN:+"--test-name-pattern=$E2E_NAME_PATTERN"} "$file" | tee "$E2E_LOGS/$name-tests.log"; } &
pids+=($!)
wait "$!"
