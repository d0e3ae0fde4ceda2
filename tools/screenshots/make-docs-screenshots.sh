#!/usr/bin/env bash
# Takes the README's screenshots with headless runs drawn without a window: level 1's start, the
# ball rolling through worlds 3 and 4, and a game over. Writes docs/screenshots/*.png.
# Usage: tools/screenshots/make-docs-screenshots.sh [path/to/vozi]   (default: build/release/src/vozi)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
vozi="${1:-$root/build/release/src/vozi}"
out="$root/docs/screenshots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# shot NAME LEVEL SEED SCRIPT: plays LEVEL from a fresh data folder with the script's commands.
shot() {
  local name="$1" level="$2" seed="$3" commands="$4" data="$work/$1"
  mkdir -p "$data"
  echo '{"simulatedAdFill": "off"}' > "$data/settings.json"
  "$vozi" --headless --data-dir "$data" --seed "$seed" --max-seconds 0.1 >/dev/null   # makes the store
  sqlite3 "$data/progress.db" "INSERT OR REPLACE INTO prefs VALUES('levelNum','int',$level)"
  printf '%b' "$commands" > "$data/script.txt"
  "$vozi" --headless --data-dir "$data" --seed "$seed" --scene 2 --script "$data/script.txt" >/dev/null
  echo "wrote $out/$name.png"
}

# Covers that greet a level (the raffle's introduction, a hint) are tapped away before the start.
covers="at 0.6 click RaffleIntroCover\nat 0.8 click TutorialCover\nat 1.2 click startBtn\n"
taps=""
for t in 4 6 8 10; do taps="${taps}at $t tap\n"; done

shot level1-start 1 1 "at 1.2 click TutorialCover\nat 1.6 screenshot $out/level1-start.png\nat 1.7 quit\n"
shot rolling-forest 9 3 "${covers}at 2.2 screenshot $out/rolling-forest.png\nat 2.3 quit\n"
shot rolling-deep-sea 13 3 "${covers}at 2.0 screenshot $out/rolling-deep-sea.png\nat 2.1 quit\n"
shot game-over 1 1 "at 1.2 click TutorialCover\nat 1.6 click startBtn\nat 2.4 tap\n${taps}at 12 screenshot $out/game-over.png\nat 12.1 quit\n"
