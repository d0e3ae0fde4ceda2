#!/usr/bin/env bash
# Builds the game as a web page into build/web/ (installing what is missing) and serves it on
# http://127.0.0.1:8080 as a deployment would (scripts/serve-web.py: WebAssembly's type, compressed
# files). `scripts/web.sh --build-only` just builds.
#
# Everything comes from Debian: emscripten, binaryen and nodejs compile the page; Bullet is compiled
# to WebAssembly once from Debian's source package into build/web-deps/ and reused after that.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

build_only=0
for a in "$@"; do
  case "$a" in
    --build-only) build_only=1 ;;
    -h|--help) sed -n 2,7p "$0"; exit 0 ;;
    *) echo "web.sh: unknown option $a" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh
JOBS="${VOZI_JOBS:-$(nproc)}"
deps="$root/build/web-deps"
out="$root/build/web"
mkdir -p "$deps" "$out"

# Debian's emscripten runs its JavaScript optimiser with Debian's node modules (node-acorn); its
# system libraries come prebuilt in the package (a frozen cache).
export NODE_PATH=/usr/share/nodejs

# ---- Bullet, from Debian's source package ----------------------------------------------------------
if [ ! -f "$deps/lib/libbullet.a" ]; then
  echo "web.sh: compiling Bullet for the web (once)"
  rm -rf "$deps/src" "$deps/include" "$deps/obj"
  mkdir -p "$deps/src" "$deps/obj" "$deps/lib" "$deps/include"
  (cd "$deps/src" && apt-get source -q bullet 2>&1 | grep -v "^W: Download is performed unsandboxed" | tail -n 3)
  bsrc="$(ls -d "$deps"/src/bullet-*/src | head -n 1)"
  # Bullet's own single-file builds of the three libraries the game uses.
  pids=()
  for unit in btLinearMathAll btBulletCollisionAll btBulletDynamicsAll; do
    em++ -O2 -w -I"$bsrc" -c "$bsrc/$unit.cpp" -o "$deps/obj/$unit.o" &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p"; done
  (cd "$bsrc" && find . -name '*.h' -exec cp --parents {} "$deps/include/" \;)
  emar rcs "$deps/lib/libbullet.a.tmp" "$deps"/obj/*.o
  mv "$deps/lib/libbullet.a.tmp" "$deps/lib/libbullet.a"
fi
# The JSON reader is header-only: Debian's header serves as it is.
[ -e "$deps/include/nlohmann" ] || ln -s /usr/include/nlohmann "$deps/include/nlohmann"

# ---- the page ----------------------------------------------------------------------------------------
# Optimised for size: the download is what a phone waits for, and a frame of the game is light.
emcmake cmake -S . -B build/web-obj -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DVOZI_WEB_DEPS="$deps" >/dev/null
cmake --build build/web-obj -j "$JOBS"
cp build/web-obj/vozi.js build/web-obj/vozi.wasm "$out/"
cp src/platform/web/index.html "$out/index.html"
cp src/platform/web/manifest.webmanifest "$out/manifest.webmanifest"
# The home-screen icons, painted by our own code over the game's evening sky.
mkdir -p build/web-tools
if [ ! build/web-tools/make-icons -nt tools/icons/MakeIcons.cpp ] || [ ! build/web-tools/make-icons -nt src/platform/desktop/Pictures.cpp ]; then
  c++ -O2 -std=c++17 -Isrc tools/icons/MakeIcons.cpp src/platform/desktop/Pictures.cpp -lpng -o build/web-tools/make-icons
fi
build/web-tools/make-icons "$out"
# The game's face (fonts-comfortaa), as the window uses it.
mkdir -p "$out/fonts"
font=/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
if [ -f "$font" ]; then cp "$font" "$out/fonts/Vozi.ttf"; else echo "web.sh: $font missing; the page's texts use the browser's sans-serif"; fi
# The deployment's settings beside the page: a file of no keys to start with; one already there (a
# deployment's own) is kept.
[ -f "$out/settings.json" ] || cp src/platform/web/settings.json "$out/settings.json"

# Sounds: the window's files, made once, carried as MP3 (small, and every browser decodes it).
[ -f assets/sounds/Bgm.wav ] || tools/sounds/make-sounds.sh
mkdir -p "$out/sounds"
for f in assets/sounds/*; do
  name="$(basename "${f%.*}")"
  target="$out/sounds/$name.mp3"
  [ "$target" -nt "$f" ] && continue
  case "$f" in
    *.mp3) cp "$f" "$target" ;;
    *) sox -V1 -q "$f" -C 96 "$target" ;;
  esac
done
# The offline worker, with this build's list of files and their digests.
python3 src/platform/web/make-sw.py "$out"
# Compressed copies for the server to hand a browser that takes them (scripts/serve-web.py); a
# deployment's web server can serve the same files (docs/web.md).
for f in "$out"/vozi.js "$out"/vozi.wasm "$out"/index.html "$out"/sw.js "$out"/manifest.webmanifest; do
  gzip -9 -n -k -f "$f"
  brotli -q 11 -k -f "$f"
  touch -r "$f" "$f.gz" "$f.br"  # the file's own time: the server hands out no copy older than its file
done
echo "web.sh: the page is in build/web/"

if [ "$build_only" = 1 ]; then exit 0; fi
exec python3 scripts/serve-web.py "$out" 8080
