#!/usr/bin/env bash
# Installs every system package the build, the app and the tests need (Debian 12).
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver
  libboost1.81-dev nlohmann-json3-dev libcurl4-openssl-dev libre2-dev libbrotli-dev libssl-dev
  libsdl2-dev libsndfile1-dev libvorbis-dev libtag1-dev libsecret-1-dev libxtst-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev
  ca-certificates xvfb xauth x11-utils dbus dbus-x11 gnome-keyring obs-studio pulseaudio
  sox libsox-fmt-all ffmpeg fonts-ipafont-gothic
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
