#!/usr/bin/env bash
# Frame-time benchmark: a scripted minute of play in the window under Xvfb with software rendering
# limited to 2 threads, at the default window size, and beside it the floor program (a bare window
# that clears and draws 300 instanced lit boxes, bench/frame-time/floor.cpp) for the same number of
# frames on the same display and settings. Each starts with an empty shader cache of its own, so the
# first frame is a cold one. Prints both programs' median and 99th-percentile frame times, time to
# the first frame and peak memory, then Vozi against the floor.
# Usage: bench/frame-time/run.sh [path/to/vozi [path/to/vozi_frame_floor]]
#        (default: build/release/src/vozi and build/release/bench/vozi_frame_floor)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
vozi="${1:-$here/../../build/release/src/vozi}"
floor="${2:-$here/../../build/release/bench/vozi_frame_floor}"
# The game loads its sounds as a player's does (scripts/play.sh makes them the same way).
[ -f "$here/../../assets/sounds/Bgm.wav" ] || "$here/../../tools/sounds/make-sounds.sh" >/dev/null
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
mkdir -p "$work/data" "$work/cache-floor" "$work/cache-vozi"
echo '{"simulatedAdFill": "off"}' > "$work/data/settings.json"

DISPLAY="$display" LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DIR="$work/cache-floor" \
  "$floor" --frames 3600 --width 540 --height 960 --frame-stats "$work/floor.json"
DISPLAY="$display" LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DIR="$work/cache-vozi" \
  "$vozi" --data-dir "$work/data" --seed 1 --script "$work/script.txt" --frame-stats "$work/vozi.json"

echo "floor:"; cat "$work/floor.json"
echo "vozi:"; cat "$work/vozi.json"
python3 - "$work/floor.json" "$work/vozi.json" <<'EOF'
import json, sys
floor, vozi = (json.load(open(p)) for p in sys.argv[1:3])
print("vozi / floor: median %.2f x (%.2f / %.2f ms), p99 %.2f ms (floor %.2f), first frame %.0f ms (floor %.0f), "
      "peak %+.1f MB over the floor (%.1f / %.1f MB)" % (
          vozi["median_ms"] / floor["median_ms"], vozi["median_ms"], floor["median_ms"], vozi["p99_ms"], floor["p99_ms"],
          vozi["first_frame_ms"], floor["first_frame_ms"], (vozi["peak_rss_kb"] - floor["peak_rss_kb"]) / 1024,
          vozi["peak_rss_kb"] / 1024, floor["peak_rss_kb"] / 1024))
EOF
