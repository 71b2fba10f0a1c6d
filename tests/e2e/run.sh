#!/usr/bin/env bash
# End-to-end tests: each test file with a private Xvfb, WebKitWebDriver and
# the automation build of the app (tests/e2e/run_file.sh), several files at
# once; every process started for them is stopped by process id. The run has
# a network and mounts of its own, and each file a network within it (see
# tests/e2e/net/), so runs and files side by side never share a port.
# E2E_JOBS files run at once (1: one after another, their output as it
# comes); E2E_ONLY picks files, E2E_NAME_PATTERN their cases.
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

# Files run at once: half the cores by default. On an 8-core machine kept
# busy 6 to 8 times over by other work, the whole run took 776 s one file at a
# time and 394 s four at a time.
jobs=${E2E_JOBS:-$(($(nproc) > 1 ? $(nproc) / 2 : 1))}
[ "$jobs" -ge 1 ] 2>/dev/null || { echo "e2e: E2E_JOBS must be a whole number from 1" >&2; exit 1; }

# The files that run in progress, by the process id of their run_file.sh.
declare -A running=() started=()
stop_files() {
  local pid
  for pid in "${!running[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${!running[@]}"; do wait "$pid" 2>/dev/null || true; done
  running=()
}
cleanup() {
  stop_files
  [ -n "${sandbox:-}" ] && rm -rf "$sandbox"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The run's files: the test authority, and each test file's private home.
sandbox=$(mktemp -d)
# Each file's logs are replaced when it runs, so that runs of other files
# beside this one keep theirs. Runs of the same file side by side each need
# a folder of their own (E2E_LOG_DIR): the closing counts are read back from
# the file's log.
export E2E_LOGS=${E2E_LOG_DIR:-$build/e2e-logs} E2E_RUN_DIR=$sandbox
mkdir -p "$E2E_LOGS"

# The platform's names on loopback, and a test authority trusted by this run.
source "$here/net/private_network.sh"
mkdir -p "$sandbox/net"
private_hosts "$sandbox/net"
make_test_ca "$sandbox/net" "$E2E_LOGS/openssl.log"
trust_test_ca "$sandbox/net"

export X_CLOSE_WINDOWS=$build/tests/e2e/tools/x_close_windows
export X_FIRST_FRAMES=$build/tests/e2e/tools/x_first_frames
export OBS_BROWSER_STAND_IN=$build/tests/e2e/obs_plugin/tandrel_browser_stand_in.so
export TANDREL_APP=$app E2E_ARTIFACTS=$build/e2e
# The test machine has no sound device: the app's music goes to SDL's silent
# output, so that a started track plays instead of failing.
export SDL_AUDIODRIVER=dummy

# Files that run with no other file beside them, first and one at a time:
# they judge sound as it is heard, recorded while the app plays it, and a
# neighbour's busy cores starve the app's output and the recorder (gaps,
# stretched or lost stretches) beyond what the cases allow for.
alone=(player_heard player_heard_mp3)
# Then the others, the longest first, so that no long file starts last (on
# that machine chat_view about 190 s, chat_monitor 120, golive 75, the rest
# 65 or less); the rest in name order.
long_first=(chat_view chat_monitor golive overlay obs profiles music page_look)

ordered_files() {
  local files=(${E2E_ONLY:-"$here"/*.test.mjs}) first=("${alone[@]}" "${long_first[@]}") name file
  for name in "${first[@]}"; do
    for file in "${files[@]}"; do [ "$(basename "$file" .test.mjs)" != "$name" ] || echo "$file"; done
  done
  for file in "${files[@]}"; do
    [[ " ${first[*]} " == *" $(basename "$file" .test.mjs) "* ]] || echo "$file"
  done
}

runs_alone() { [[ " ${alone[*]} " == *" $(basename "$1" .test.mjs) "* ]]; }

# A file's counts from node's closing lines ("# pass 12", "# fail 0",
# "# cancelled 0"); a cancelled test counts as failed.
count_in() {
  local log=$1 word=$2 n
  n=$(sed -n -E "s/^(# |ℹ )$word ([0-9]+)\$/\2/p" "$log" 2>/dev/null | tail -1)
  echo "${n:-0}"
}

# With one file at a time its output comes as it is written; with several,
# each file's output waits in its log and is printed whole when it ends.
start_file() {
  local file=$1 name
  name=$(basename "$file" .test.mjs)
  rm -f "$E2E_LOGS/$name"-*.log
  # A job started in the background would ignore INT and QUIT, and so would
  # everything it starts: a Ctrl-C would not reach the file's processes.
  local start=(env --default-signal=INT,QUIT unshare --net --mount "$here/run_file.sh" "$file")
  if [ "$jobs" -eq 1 ]; then
    "${start[@]}" &
  else
    "${start[@]}" >"$E2E_LOGS/$name-output.log" 2>&1 &
  fi
  running[$!]=$file
  started[$!]=$SECONDS
}

failed=()
passed_tests=0
failed_tests=0
# Waits for the next file to end, prints its output and adds up its counts.
finish_file() {
  local pid status file name log pass fail
  set +e
  wait -n -p pid "${!running[@]}"
  status=$?
  set -e
  [ -n "${pid:-}" ] || return 0
  file=${running[$pid]}
  unset "running[$pid]"
  name=$(basename "$file" .test.mjs)
  [ "$jobs" -eq 1 ] || cat "$E2E_LOGS/$name-output.log"
  log=$E2E_LOGS/$name-tests.log
  pass=$(count_in "$log" pass)
  fail=$(($(count_in "$log" fail) + $(count_in "$log" cancelled)))
  # A file that ended before its tests could report counts as one failure.
  [ "$status" -eq 0 ] || [ "$fail" -gt 0 ] || fail=1
  [ "$status" -ne 0 ] || [ "$fail" -eq 0 ] || status=1
  passed_tests=$((passed_tests + pass))
  failed_tests=$((failed_tests + fail))
  [ "$status" -eq 0 ] || failed+=("$file")
  echo "e2e: $name: $pass passed, $fail failed in $((SECONDS - ${started[$pid]})) s"
}

while read -r file; do
  if runs_alone "$file"; then
    while [ "${#running[@]}" -gt 0 ]; do finish_file; done
    start_file "$file"
    finish_file
  else
    while [ "${#running[@]}" -ge "$jobs" ]; do finish_file; done
    start_file "$file"
  fi
done < <(ordered_files)
while [ "${#running[@]}" -gt 0 ]; do finish_file; done

[ "${#failed[@]}" -eq 0 ] || printf 'e2e: failed: %s\n' "${failed[@]}" >&2
echo "e2e: $passed_tests passed, $failed_tests failed"
[ "${#failed[@]}" -eq 0 ]
