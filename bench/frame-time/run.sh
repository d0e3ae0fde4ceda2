#!/usr/bin/env bash
# Frame-time benchmark: a scripted minute of play in the window under Xvfb with software rendering
# limited to 2 threads, at the default window size. Prints median and 99th-percentile frame times,
# the time to the first frame and peak memory.
# Usage: bench/frame-time/run.sh [path/to/vozi]   (default: build/release/src/vozi)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
vozi="${1:-$here/../../build/release/src/vozi}"
work="$(mktemp -d)"
trap 'kill "${xvfb:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(cat "$work/display")"

# Play level 1 for a minute: start, then tap every 0.7 s (turns, falls, respawns and game overs).
{
  echo "at 0.5 click startBtn"
  for t in $(seq 1 0.7 60); do echo "at $t tap"; done
  echo "at 60 quit"
} > "$work/script.txt"
echo '{"simulatedAdFill": "off"}' > "$work/settings.json"
mkdir -p "$work/data" && mv "$work/settings.json" "$work/data/"

DISPLAY="$display" LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy \
  "$vozi" --data-dir "$work/data" --seed 1 --script "$work/script.txt" --frame-stats "$work/stats.json"
cat "$work/stats.json"
