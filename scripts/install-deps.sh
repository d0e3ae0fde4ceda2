#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the game needs.
# Idempotent: packages already present are left alone; nothing comes from outside Debian.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libgl-dev
  libbullet-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev ca-certificates
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev libpng-dev clang libclang-rt-dev
  xvfb xauth mesa-utils libgl1-mesa-dri libegl1 libegl-mesa0 fonts-dejavu-core sox libsox-fmt-mp3 espeak-ng
  xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
