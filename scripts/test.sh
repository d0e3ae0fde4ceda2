#!/usr/bin/env bash
# Checks the layers and the layout (.clang-format), then builds and runs every test: the release build, the web page built and
# played in headless Chromium (tests/web/page_test.py), the fuzz targets (clang + libFuzzer, each for
# a bounded time, 12 s by default: VOZI_FUZZ_SECONDS), the same tests under ASan + UBSan, and the
# tests that cross threads under ThreadSanitizer. After the release tests the physics step digests of
# every level are compared with tests/tools/step-digests.txt (scripts/check-step-digests.sh).
# Set VOZI_SKIP_SANITIZE=1 to skip the sanitizer passes, VOZI_SKIP_FUZZ=1 to skip the fuzzing,
# VOZI_SKIP_WEB=1 to leave the page out.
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

scripts/check-layers.sh
scripts/check-format.sh

run_pass release
echo "== release: the simulation bit for bit (step digests)"
VOZI_JOBS="$JOBS" scripts/check-step-digests.sh build/release
if [ "${VOZI_SKIP_WEB:-0}" != "1" ]; then
  echo "== web: build the page and play it in headless Chromium"
  VOZI_JOBS="$JOBS" scripts/web.sh --build-only
  /usr/bin/python3 tests/web/page_test.py build/web
fi
if [ "${VOZI_SKIP_FUZZ:-0}" != "1" ]; then
  echo "== fuzz: configure and build"
  cmake --preset fuzz -DVOZI_FUZZ_SECONDS="${VOZI_FUZZ_SECONDS:-12}" >/dev/null
  cmake --build --preset fuzz -j "$JOBS"
  echo "== fuzz: each target for ${VOZI_FUZZ_SECONDS:-12} s"
  ctest --preset fuzz -j "$JOBS"
fi
if [ "${VOZI_SKIP_SANITIZE:-0}" != "1" ]; then
  run_pass asan
  run_pass tsan
fi
echo "== all test passes finished"
