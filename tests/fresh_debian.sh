#!/usr/bin/env bash
# Proves the README's two commands on a Debian 12 that has only the base
# system and git: bootstraps one into a folder, clones the repo into it, runs
# `./make.sh run` (on a private Xvfb, until the window shows) and then
# `./make.sh test`, and prints the outcome, time and packages of each step.
# Takes long (tens of minutes); not part of `make test`. Run as root.
# Usage: tests/fresh_debian.sh [REPO [BRANCH]]   (default: this repo, its branch)
# KEEP_ROOT=1 keeps the bootstrapped folder; the logs are always kept.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${FRESH_DEBIAN_INSIDE:-}" ]; then
  repo=${1:-$(git -C "$here" rev-parse --show-toplevel)}
  branch=${2:-}
  if [ -z "$branch" ] && [ -d "$repo" ]; then branch=$(git -C "$repo" rev-parse --abbrev-ref HEAD); fi
  command -v debootstrap >/dev/null || {
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
  }
  for tool in Xvfb xwininfo flock; do
    command -v "$tool" >/dev/null || { echo "fresh-debian: $tool is missing on this machine" >&2; exit 1; }
  done
  root=$(mktemp -d /var/tmp/tandrel-fresh-debian.XXXXXX)
  logs=$root.logs
  mkdir -p "$logs"
  # Every mount lives in a private mount namespace, so none outlives this run
  # and the folder below is plain files again when it is removed.
  rc=0
  FRESH_DEBIAN_INSIDE=1 unshare --mount --propagation private "$0" "$repo" "$branch" "$root" "$logs" || rc=$?
  if [ -z "${KEEP_ROOT:-}" ]; then rm -rf --one-file-system "$root"; else echo "fresh-debian: kept $root"; fi
  echo "fresh-debian: logs in $logs"
  exit "$rc"
fi

repo=$1 branch=$2 root=$3 logs=$4
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
lock=/tmp/tandrel-e2e.lock
run_timeout=${RUN_TIMEOUT:-3600}
test_timeout=${TEST_TIMEOUT:-5400}
say() { echo "fresh-debian: $*"; }

# Processes whose root is the bootstrapped folder: all started by this run.
chroot_pids() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && echo "${p#/proc/}"
  done
  return 0
}
mounted=()
xvfb=
stop_chroot_processes() {
  local pids
  mapfile -t pids < <(chroot_pids)
  [ "${#pids[@]}" -eq 0 ] || kill "-$1" "${pids[@]}" 2>/dev/null || true
}
cleanup() {
  stop_chroot_processes KILL
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
}
trap cleanup EXIT

packages() {
  chroot "$root" dpkg-query -W -f='${Installed-Size}\n' |
    awk '{ n++; kb += $1 } END { printf "%d packages, %.1f GB installed", n, kb / 1024 / 1024 }'
}
# A command in the folder with a bare environment, as a fresh login has.
in_chroot() {
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 TERM=dumb "${extra_ca[@]}" "$@"
}

start=$(date +%s)
say "bootstrapping Debian 12 into $root"
debootstrap --include=git bookworm "$root" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
  { say "debootstrap failed; see $logs/debootstrap.log"; exit 1; }
git clone --quiet ${branch:+--branch "$branch"} "$repo" "$root/root/tandrel"
# This machine's own certificate authorities (a proxy on its way out, say):
# trusted in the folder too once ca-certificates is installed there, and
# handed to Node, whose own list does not have them.
extra_ca=()
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  extra_ca=(NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
fi
say "base system and git: $(packages), $(($(date +%s) - start)) s"

for fs in proc sys dev dev/pts dev/shm tmp; do
  case $fs in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount -t sysfs sysfs "$root/sys" ;;
    dev/shm) mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm" ;;
    # The host's /tmp: the e2e lock below must be the one the other runs on
    # this machine take, since the app binds a fixed port.
    *) mount --bind "/$fs" "$root/$fs" ;;
  esac
  mounted+=("$root/$fs")
done

# Step 1: the app-run command starts a GUI that never ends; it counts when
# its window is shown and the process is still alive a while later.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp 3>"$displayfile" >"$logs/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
[ -s "$displayfile" ] || { say "Xvfb gave no display within 10 s; see $logs/xvfb.log"; exit 1; }
display=":$(tr -d '\n' <"$displayfile")"
rm -f "$displayfile"

window_shown() { DISPLAY=$display xwininfo -name "Pelmo Tandrel" 2>/dev/null | grep -q 'IsViewable'; }
step_start=$(date +%s)
say "step 1: ./make.sh run (log: $logs/run.log)"
in_chroot DISPLAY="$display" /bin/bash -c "cd /root/tandrel && exec flock $lock ./make.sh run" >"$logs/run.log" 2>&1 &
run=$!
outcome="no window within $run_timeout s"
while [ $(($(date +%s) - step_start)) -lt "$run_timeout" ]; do
  if ! kill -0 "$run" 2>/dev/null; then
    wait "$run" && code=0 || code=$?
    outcome="ended with exit code $code before its window showed"
    break
  fi
  if window_shown; then
    shown=$(($(date +%s) - step_start))
    sleep 10
    if kill -0 "$run" 2>/dev/null && window_shown; then
      outcome="OK: the window showed after $shown s and the app was still running 10 s later"
    else
      outcome="the window showed after $shown s but the app was gone 10 s later"
    fi
    break
  fi
  sleep 2
done
stop_chroot_processes TERM
wait "$run" 2>/dev/null || true
run_seconds=$(($(date +%s) - step_start))
run_packages=$(packages)
say "step 1: ./make.sh run: $outcome; $run_seconds s; now $run_packages"
run_ok=0
[[ $outcome == OK:* ]] || run_ok=1

# Step 2: the test command, with the e2e lock held inside the folder.
step_start=$(date +%s)
say "step 2: ./make.sh test (log: $logs/test.log)"
test_rc=0
in_chroot timeout "$test_timeout" /bin/bash -c "cd /root/tandrel && flock $lock ./make.sh test" \
  >"$logs/test.log" 2>&1 || test_rc=$?
test_seconds=$(($(date +%s) - step_start))
say "step 2: ./make.sh test: exit code $test_rc; $test_seconds s; now $(packages)"
grep -E '^# (pass|fail)|tests passed|Tests +[0-9]+ (passed|failed)|^ *(Tests|Test Files) ' "$logs/test.log" |
  sed 's/^/fresh-debian:   /' || true

say "in all: $(($(date +%s) - start)) s"
[ "$run_ok" -eq 0 ] && [ "$test_rc" -eq 0 ]
