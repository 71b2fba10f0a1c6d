#!/usr/bin/env bash
# End-to-end tests: a private Xvfb, WebKitWebDriver, and the automation build
# of the app; each started here and stopped by process id. The run has a
# network and mounts of its own (see tests/e2e/net/), so runs side by side
# never share a port.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$root/build}
app=$build/src/tandrel-automation
[ -x "$app" ] || { echo "e2e: $app is missing; build first" >&2; exit 1; }
for tool in Xvfb dbus-launch dbus-send gnome-keyring-daemon WebKitWebDriver curl obs pulseaudio xprop node \
  unshare ip openssl nginx; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing; run tools/install-deps.sh test" >&2; exit 1; }
done

# Again inside a new network namespace (loopback only) and mount namespace.
if [ -z "${TANDREL_E2E_NAMESPACED:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "e2e: the run's private network needs root (unshare --net --mount)" >&2; exit 1; }
  TANDREL_E2E_NAMESPACED=1 exec unshare --net --mount "$here/run.sh" "$@"
fi

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${sandbox:-}" ] && rm -rf "$sandbox"
}
trap cleanup EXIT

# Polls a check every 0.1 s for up to 60 s (a bound for a start that fails: a
# loaded machine starts these in seconds); on a time-out says what it waited
# for and where to look, and ends the run.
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

# Each file's logs are replaced when it runs, so that runs of other files
# beside this one keep theirs. Runs of the same file side by side each need
# a folder of their own (E2E_LOG_DIR): the closing counts are read back from
# the file's log.
logs=${E2E_LOG_DIR:-$build/e2e-logs}
mkdir -p "$logs"

displayfile=$(mktemp)
# -noreset: between two files no client may be left, and an app started
# while the server resets could not open the display.
Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp -noreset 3>"$displayfile" >"$logs/xvfb.log" 2>&1 &
pids+=($!)
wait_for "Xvfb to give its display number" "$logs/xvfb.log" test -s "$displayfile"
export DISPLAY=":$(tr -d '\n' <"$displayfile")"
rm -f "$displayfile"

# The run's files: the test authority, and each test file's private home.
sandbox=$(mktemp -d)

# The platform's names on loopback, and a test authority trusted by this run.
source "$here/net/private_network.sh"
mkdir -p "$sandbox/net"
private_hosts "$sandbox/net"
make_test_ca "$sandbox/net" "$logs/openssl.log"
trust_test_ca "$sandbox/net"

export X_CLOSE_WINDOWS=$build/tests/e2e/tools/x_close_windows
export X_FIRST_FRAMES=$build/tests/e2e/tools/x_first_frames
export OBS_BROWSER_STAND_IN=$build/tests/e2e/obs_plugin/tandrel_browser_stand_in.so
export TANDREL_APP=$app E2E_ARTIFACTS=$build/e2e
# The test machine has no sound device: the app's music goes to SDL's silent
# output, so that a started track plays instead of failing.
export SDL_AUDIODRIVER=dummy

# One test file with a private home for its app: data folder, a private D-Bus
# session with a real Secret Service, a stand-in browser that records what it
# is asked to open, and a WebKitWebDriver that starts the app there. Each file
# has its own, so nothing an earlier file stored changes a later one.
run_file() (
  set -e
  local file=$1 name pids=()
  trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true' EXIT
  trap 'exit 130' INT TERM
  name=$(basename "$file" .test.mjs)
  rm -f "$logs/$name"-*.log
  export E2E_SANDBOX=$sandbox/$name
  export HOME=$E2E_SANDBOX/home XDG_DATA_HOME=$E2E_SANDBOX/data XDG_CONFIG_HOME=$E2E_SANDBOX/config
  export XDG_CACHE_HOME=$E2E_SANDBOX/cache XDG_RUNTIME_DIR=$E2E_SANDBOX/run
  # Temporary files too (the app's overlay page, the harnesses' folders) stay in the run's folder.
  export TMPDIR=$E2E_SANDBOX/tmp
  mkdir -p "$HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
  chmod 700 "$XDG_RUNTIME_DIR"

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

  # Without the display: the first file's bus would stay registered on it for later ones.
  eval "$(DISPLAY= dbus-launch --sh-syntax)"
  pids+=("$DBUS_SESSION_BUS_PID")
  printf 'e2e-keyring' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$logs/$name-keyring.log" 2>&1 &
  pids+=($!)
  wait_for "gnome-keyring to own org.freedesktop.secrets" "$logs/$name-keyring.log" secrets_owned

  local port
  port=$(free_port)
  WebKitWebDriver --port="$port" >"$logs/$name-webdriver.log" 2>&1 &
  pids+=($!)
  wait_for "WebKitWebDriver on port $port" "$logs/$name-webdriver.log" curl -sf -o /dev/null "http://127.0.0.1:$port/status"
  export WEBDRIVER_URL=http://127.0.0.1:$port
  # E2E_NAME_PATTERN runs only the cases whose names match (node's --test-name-pattern).
  node --test ${E2E_NAME_PATTERN:+"--test-name-pattern=$E2E_NAME_PATTERN"} "$file" | tee "$logs/$name-tests.log"
)

# A file's counts from node's closing lines ("# pass 12", "# fail 0",
# "# cancelled 0"); a cancelled test counts as failed.
count_in() {
  local log=$1 word=$2 n
  n=$(sed -n -E "s/^(# |ℹ )$word ([0-9]+)\$/\2/p" "$log" 2>/dev/null | tail -1)
  echo "${n:-0}"
}

secrets_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
}

failed=()
passed_tests=0
failed_tests=0
for file in ${E2E_ONLY:-"$here"/*.test.mjs}; do
  # Called as a condition, run_file would run with errexit off: it sets it itself.
  set +e
  run_file "$file"
  status=$?
  set -e
  log=$logs/$(basename "$file" .test.mjs)-tests.log
  pass=$(count_in "$log" pass)
  fail=$(($(count_in "$log" fail) + $(count_in "$log" cancelled)))
  # A file that ended before its tests could report counts as one failure.
  [ "$status" -eq 0 ] || [ "$fail" -gt 0 ] || fail=1
  [ "$status" -ne 0 ] || [ "$fail" -eq 0 ] || status=1
  passed_tests=$((passed_tests + pass))
  failed_tests=$((failed_tests + fail))
  [ "$status" -eq 0 ] || failed+=("$file")
done
[ "${#failed[@]}" -eq 0 ] || printf 'e2e: failed: %s\n' "${failed[@]}" >&2
echo "e2e: $passed_tests passed, $failed_tests failed"
[ "${#failed[@]}" -eq 0 ]
