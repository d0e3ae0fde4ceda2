#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the game needs.
# Idempotent: packages already present are left alone; nothing comes from outside Debian.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libgl-dev
  libbullet-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev ca-certificates
  nlohmann-json3-dev libcpp-httplib-dev libssl-dev openssl libgtest-dev libgmock-dev libbenchmark-dev libpng-dev clang libclang-rt-dev clang-format
  xvfb xauth mesa-utils libgl1-mesa-dri libegl1 libegl-mesa0 fonts-dejavu-core sox libsox-fmt-mp3 espeak-ng
  xdotool
  emscripten binaryen nodejs node-acorn dpkg-dev chromium chromium-driver python3-selenium
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# The web page compiles Bullet from Debian's source package (apt-get source), which needs a deb-src line.
DEB_SRC=/etc/apt/sources.list.d/vozi-deb-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "install-deps: adding Debian's source archive for apt-get source"
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" | $SUDO tee "$DEB_SRC" >/dev/null
  $SUDO apt-get update -q
fi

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
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
