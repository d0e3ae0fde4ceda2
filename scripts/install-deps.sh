#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the game needs.
# Idempotent: packages already present are left alone; nothing comes from outside Debian.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libgl-dev
  libbullet-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev ca-certificates
  nlohmann-json3-dev libcpp-httplib-dev libssl-dev openssl libgtest-dev libgmock-dev libbenchmark-dev libpng-dev clang libclang-rt-dev clang-format
  xvfb xauth mesa-utils libgl1-mesa-dri libegl1 libegl-mesa0 fonts-dejavu-core sox libsox-fmt-mp3
  fluidsynth timgm6mb-soundfont fonts-comfortaa
  xdotool
  # the winner service's event loop (Boost.Beast/Asio), the balancers in front of it and the load tool
  libboost-dev haproxy nginx wrk
  emscripten binaryen nodejs node-acorn dpkg-dev chromium chromium-driver python3-selenium brotli
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# The web page compiles Bullet, and the window SDL2_mixer, from Debian's source packages
# (apt-get source), which needs a deb-src line.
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
else
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The window's audio mixer is compiled from Debian's source package of SDL2_mixer with only the
# decoders the game uses (src/CMakeLists.txt says why). Fetched once into build/deps/sdl2-mixer;
# when it cannot be fetched the build takes Debian's library, which works the same.
mixer="$(cd "$(dirname "$0")/.." && pwd)/build/deps/sdl2-mixer"
if [ ! -f "$mixer/src/mixer.c" ]; then
  echo "install-deps: fetching SDL2_mixer's source (apt-get source libsdl2-mixer)"
  fetch="$(mktemp -d)"
  (cd "$fetch" && apt-get source -q libsdl2-mixer >"$fetch/log" 2>&1) || true
  src="$(ls -d "$fetch"/libsdl2-mixer-*/ 2>/dev/null | head -n 1 || true)"
  if [ -n "$src" ] && [ -f "$src/src/mixer.c" ]; then
    mkdir -p "$(dirname "$mixer")"
    rm -rf "$mixer"
    mv "$src" "$mixer"
  else
    tail -n 3 "$fetch/log" | sed 's/^/install-deps:   /'
    echo "install-deps: could not fetch SDL2_mixer's source; the window uses Debian's SDL2_mixer"
  fi
  rm -rf "$fetch"
fi
