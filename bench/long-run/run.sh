#!/usr/bin/env bash
# Resident memory of a long headless run: the game played without a break (start, a tap, the
# game-over countdown's next attempt, the clock moved on so that energy comes back) for HOURS
# simulated hours, with the resident set read at the end of each hour.
#   bench/long-run/run.sh [HOURS] [BUILD_DIR]     (defaults: 10, build/release)
# Prints one line per hour and the growth from hour 1 to the last hour. With VOZI_LONG_RUN_SHOT=FILE.png
# a picture of a frame 10 minutes after the last hour (mid-attempt) is kept there, to see that the run really plays.
set -euo pipefail
hours=${1:-10}
build=${2:-build/release}
vozi="$build/src/vozi"
[[ -x $vozi ]] || { echo "no $vozi; build the release preset first" >&2; exit 2; }
work=$(mktemp -d /tmp/vozi-long-run-XXXXXX)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/data" "$work/dumps"
echo '{"simulatedAdFill": "off"}' > "$work/data/settings.json"
end=$((hours * 3600))
awk -v end="$end" -v dumps="$work/dumps" 'BEGIN {
  for (t = 1; t < end; t += 3) printf "at %s click TutorialCover\nat %d click startBtn\nat %d tap\n", t - 0.5, t, t + 1
  for (t = 5; t < end; t += 20) printf "at %d clock +300\n", t
  for (h = 1; h <= end / 3600; h++) printf "at %d dump %s/hour%d.json\n", h * 3600, dumps, h
}' > "$work/play.txt"
# After the last reading: drawing a picture brings in the renderer's memory.
[[ -n ${VOZI_LONG_RUN_SHOT:-} ]] && echo "at $((end + 602)).5 screenshot $VOZI_LONG_RUN_SHOT" >> "$work/play.txt"
"$vozi" --headless --data-dir "$work/data" --scene 2 --seed 1 --max-seconds $((end + 3600)) \
  --script "$work/play.txt" --log "$work/vozi.log" &
pid=$!
first=
for ((h = 1; h <= hours; h++)); do
  while [[ ! -s $work/dumps/hour$h.json ]]; do
    kill -0 "$pid" 2>/dev/null || { echo "the run ended before hour $h" >&2; exit 1; }
    sleep 0.01
  done
  kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  [[ -z $first ]] && first=$kb
  attempts=$(grep -c '"name":"gameStart"' "$work/data/events.jsonl" || true)
  awk -v h="$h" -v kb="$kb" -v n="$attempts" 'BEGIN { printf "hour %2d  rss %6.1f MB  attempts so far %d\n", h, kb / 1024, n }'
done
if [[ -n ${VOZI_LONG_RUN_SHOT:-} ]]; then
  for ((i = 0; i < 3000; i++)); do
    grep -q "Screenshot written to" "$work/vozi.log" && break
    sleep 0.01
  done
fi
awk -v n="$hours" -v a="$first" -v b="$kb" 'BEGIN { printf "growth from hour 1 to hour %d: %.2f MB\n", n, (b - a) / 1024 }' 
