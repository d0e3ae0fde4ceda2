#!/usr/bin/env bash
# Builds the game (installing what is missing) and starts it. Extra arguments go to the game,
# for example: scripts/play.sh --headless --max-seconds 5
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
[ -f assets/sounds/Bgm.wav ] || tools/sounds/make-sounds.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "${VOZI_JOBS:-$(nproc)}" --target vozi
exec build/release/src/vozi "$@"
