#!/usr/bin/env bash
# Installs the system packages of one set on Debian 12, and a new enough Node:
#   run   what building and running the app needs (the default)
#   test  the run set and what the tests, benchmarks and fuzzing call
# Safe to run again: only what is missing is installed.
# Usage: tools/install-deps.sh [run|test]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
set_name=${1:-run}

run_packages=(
  build-essential cmake ninja-build pkg-config ca-certificates
  libgtk-3-dev libwebkit2gtk-4.1-dev libboost1.81-dev nlohmann-json3-dev libcurl4-openssl-dev libre2-dev
  libbrotli-dev libssl-dev libsdl2-dev libasound2-dev libsndfile1-dev libmpg123-dev libvorbis-dev libtag1-dev libsecret-1-dev
  libxtst-dev libx11-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic fonts-noto-color-emoji
  # Chat comes from everywhere: Chinese and Korean (5 MB), and Thai, Arabic, Devanagari and the other
  # scripts with their own letters (5 MB); Latin, Greek, Cyrillic and Hebrew come with fontconfig's DejaVu.
  fonts-wqy-microhei fonts-noto-ui-core
)
# tests/e2e/run.sh, the OBS harness, bench/*.sh, fuzz/run.sh, the audio tests' fixtures, `make format`
# and tools/make_icons.py.
test_packages=(
  webkit2gtk-driver xvfb xauth x11-utils dbus dbus-x11 gnome-keyring obs-studio pulseaudio curl
  ffmpeg sox libsox-fmt-all clang-format clang-14 libclang-rt-14-dev python3
  util-linux iproute2 openssl nginx libnginx-mod-rtmp
  xclip
  libobs-dev
  # Loads the machine for the tests' flakiness runs (many CPU workers beside a test).
  stress-ng
  # The benchmarks' painted area per update (bench/lib/damage.mjs).
  strace
)

case $set_name in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

installed_packages() { dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' | sed -n 's/^ii *//p' | sort; }

# The system services (units of /lib/systemd/system, scripts of /etc/init.d)
# of the given packages.
system_units() {
  dpkg -L "$@" 2>/dev/null | grep -E '^(/usr)?/lib/systemd/system/[^@/]+\.(service|socket|timer)$' | xargs -r -n1 basename
}
init_scripts() { dpkg -L "$@" 2>/dev/null | grep -E '^/etc/init\.d/[^/]+$' | xargs -r -n1 basename; }

# The tests start their own nginx, D-Bus and PulseAudio, privately: what this
# install adds must leave no service of the whole system running or enabled
# (nginx's default site would listen on port 80 of every interface). While
# apt runs, a policy-rc.d refuses every start; afterwards the services of the
# packages it newly installed are disabled. Each step also passes where
# systemd is absent.
policy=/usr/sbin/policy-rc.d
own_policy=
remove_policy() { [ -z "$own_policy" ] || "${sudo_cmd[@]}" rm -f "$policy"; }
trap remove_policy EXIT

if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  before=$(installed_packages)
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\n# Written by tools/install-deps.sh while it installs: no service starts.\nexit 101\n' |
      "${sudo_cmd[@]}" tee "$policy" >/dev/null
    "${sudo_cmd[@]}" chmod 755 "$policy"
    own_policy=1
  fi
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  remove_policy
  own_policy=
  mapfile -t added < <(comm -13 <(echo "$before") <(installed_packages))
  if [ "${#added[@]}" -gt 0 ]; then
    for unit in $(system_units "${added[@]}"); do
      echo "install-deps: leaving $unit disabled and stopped"
      "${sudo_cmd[@]}" systemctl disable --now "$unit" >/dev/null 2>&1 || true
    done
    for script in $(init_scripts "${added[@]}"); do
      "${sudo_cmd[@]}" update-rc.d "$script" disable >/dev/null 2>&1 || true
      "${sudo_cmd[@]}" invoke-rc.d "$script" stop >/dev/null 2>&1 || true
    done
  fi
fi

# The page's tools need the Node of page/package.json's "engines" (">=X.Y");
# Debian 12 has 18, so an older one gets Node 22 from the npm registry.
wanted=$(node -p 'require(process.argv[1]).engines.node.replace(/^>=\s*/, "")' "$root/page/package.json")
node_is_new_enough() { dpkg --compare-versions "$(node --version | tr -d v)" ge "$wanted"; }
if ! node_is_new_enough; then
  echo "install-deps: Node $(node --version) is older than the page's $wanted; installing Node 22 with npm"
  "${sudo_cmd[@]}" npm install --global --no-audit --no-fund node@22
  hash -r
  if ! node_is_new_enough; then
    echo "install-deps: the page needs Node $wanted or newer, but \`node\` is still $(node --version)" \
      "($(command -v node)); put $(npm prefix --global)/bin first in PATH" >&2
    exit 1
  fi
fi
