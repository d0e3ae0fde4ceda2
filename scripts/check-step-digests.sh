#!/usr/bin/env bash
# Checks that the simulation is bit for bit what it was: the autoplayer plays every level, speed and
# endless world for two seeds with the physics step digest kept (`vozi-levels verify --digests`),
# and the verify lines and every seed's digest must equal tests/tools/step-digests.txt.
#   scripts/check-step-digests.sh [BUILD_DIR]            compare (default build/release)
#   scripts/check-step-digests.sh [BUILD_DIR] --update   write the file anew, after a change
#                                                        meant to change the game
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
expected=tests/tools/step-digests.txt
tool="$build/tools/vozi-levels/vozi-levels"
actual="$(mktemp)"
trap 'rm -f "$actual"' EXIT
# The summary's last line has the wall time in it; everything before it must match.
"$tool" verify --seeds 2 --digests --jobs "${VOZI_JOBS:-$(nproc)}" | grep -v '^verify: ' >"$actual" || true
if [ "${2:-}" = "--update" ]; then
  cp "$actual" "$expected"
  echo "step digests written to $expected"
  exit 0
fi
if ! diff -u "$expected" "$actual"; then
  echo "step digests differ from $expected: the simulation changed (run with --update only if that is meant)" >&2
  exit 1
fi
echo "step digests: $(grep -c 'steps ' "$expected") seeds, all the same"
