#!/usr/bin/env bash
# Builds and runs every test: the release build, then the same tests under ASan + UBSan.
# Set VOZI_SKIP_SANITIZE=1 to run only the release pass.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

JOBS="${VOZI_JOBS:-$(nproc)}"

run_pass() {
  local preset="$1"
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$JOBS"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$JOBS"
}

run_pass release
if [ "${VOZI_SKIP_SANITIZE:-0}" != "1" ]; then
  run_pass asan
fi
echo "== all test passes finished"
