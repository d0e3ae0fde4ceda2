#!/usr/bin/env bash
# Takes the README's screenshots with headless runs drawn without a window: level 1's start, the
# ball rolling through worlds 1, 3 and 4, world 3's start, level 1 played to its finish (the arch,
# the presentation with its fireworks), a game over, and the stage-select screen (the map, a
# purchase offer, the first visit's welcome, a world's tutorial page, a level bought and celebrating, the get-energy dialog), and
# both screens on a phone taller than 9:16. Writes docs/screenshots/*.png.
# Usage: tools/screenshots/make-docs-screenshots.sh [path/to/vozi]   (default: build/release/src/vozi)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
vozi="${1:-$root/build/release/src/vozi}"
out="$root/docs/screenshots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# shot NAME LEVEL SEED SCRIPT [SIZE]: plays LEVEL from a fresh data folder with the script's commands.
shot() {
  local name="$1" level="$2" seed="$3" commands="$4" size="${5:-540x960}" data="$work/$1"
  mkdir -p "$data"
  echo '{"simulatedAdFill": "off"}' > "$data/settings.json"
  "$vozi" --headless --data-dir "$data" --seed "$seed" --max-seconds 0.1 >/dev/null   # makes the store
  sqlite3 "$data/progress.db" "INSERT OR REPLACE INTO prefs VALUES('levelNum','int',$level);${EXTRA_SQL:-}"
  printf '%b' "$commands" > "$data/script.txt"
  "$vozi" --headless --data-dir "$data" --seed "$seed" --scene 2 --window "$size" --script "$data/script.txt" >/dev/null
  echo "wrote $out/$name.png"
}

# Covers that greet a level (the raffle's introduction, a hint) are tapped away before the start.
covers="at 1.0 click RaffleIntroCover\nat 1.3 click TutorialCover\nat 1.6 click RaffleIntroCover\nat 2.0 click startBtn\n"
taps=""
for t in 4 6 8 10; do taps="${taps}at $t tap\n"; done

shot level1-start 1 1 "at 1.2 click TutorialCover\nat 1.6 screenshot $out/level1-start.png\nat 1.7 quit\n"
shot rolling-forest 9 3 "${covers}at 2.5 screenshot $out/rolling-forest.png\nat 2.6 quit\n"
shot rolling-deep-sea 13 3 "${covers}at 2.45 screenshot $out/rolling-deep-sea.png\nat 2.5 quit\n"
shot start-forest 9 3 "at 1.0 click RaffleIntroCover\nat 1.3 click TutorialCover\nat 1.6 click RaffleIntroCover\nat 1.9 screenshot $out/start-forest.png\nat 2 quit\n"
# Level 1 played through: the turns tapped at cells 0 and 6, the finish reached, the presentation.
level1="at 1.2 click TutorialCover\nat 1.6 click startBtn\nat 2.55 tap\nat 5.407 tap\n"
shot rolling-red-dusk 1 1 "${level1}at 3.3 screenshot $out/rolling-red-dusk.png\nat 3.4 quit\n"
shot level-finish-arch 1 1 "${level1}at 7.0 screenshot $out/level-finish-arch.png\nat 7.1 quit\n"
shot level-finish 1 1 "${level1}at 10 screenshot $out/level-finish.png\nat 10.1 quit\n"
# The rating prompt (level 3 after four attempts), before and after a choice.
EXTRA_SQL="INSERT OR REPLACE INTO prefs VALUES('gameTimes','int',4);" \
  shot rating-prompt 3 1 "at 1.0 screenshot $out/rating-prompt.png\nat 1.1 quit\n"
EXTRA_SQL="INSERT OR REPLACE INTO prefs VALUES('gameTimes','int',4);" \
  shot rating-chosen 3 1 "at 1.0 click StarRate4\nat 1.4 screenshot $out/rating-chosen.png\nat 1.5 quit\n"
# What the framed camera shows ahead of the ball in worlds 1, 2 and 4.
shot view-ahead-level1 1 1 "${level1}at 4.2 screenshot $out/view-ahead-level1.png\nat 4.3 quit\n"
shot view-ahead-level6 6 3 "${covers}at 2.6 screenshot $out/view-ahead-level6.png\nat 2.7 quit\n"
shot view-ahead-level13 13 3 "${covers}at 2.3 screenshot $out/view-ahead-level13.png\nat 2.4 quit\n"
shot game-over 1 1 "at 1.2 click TutorialCover\nat 1.6 click startBtn\nat 2.4 tap\n${taps}at 12 screenshot $out/game-over.png\nat 12.1 quit\n"

# stage NAME SQL SCRIPT [SIZE]: the stage-select screen with the saved progress SQL sets.
stage() {
  local name="$1" sql="$2" commands="$3" size="${4:-540x960}" data="$work/$1"
  mkdir -p "$data"
  echo '{"simulatedAdFill": "off"}' > "$data/settings.json"
  "$vozi" --headless --data-dir "$data" --seed 1 --max-seconds 0.1 >/dev/null
  sqlite3 "$data/progress.db" "$sql"
  printf '%b' "$commands" > "$data/script.txt"
  "$vozi" --headless --data-dir "$data" --seed 1 --scene 1 --window "$size" --script "$data/script.txt" >/dev/null
  echo "wrote $out/$name.png"
}
row() { echo "INSERT OR REPLACE INTO prefs VALUES('$1','int',$2);"; }
# Halfway through world 2: world 1 cleared with stars, its fourth level offered, the endless level played.
progress="$(row startNum -1)$(row levelPassStar1 3)$(row levelPassStar2 2)$(row levelPassStar3 1)\
$(row levelPassStar5 2)$(row levelPassStar6 0)$(row levelPassStar1000 4)$(row highScore1000 12840)\
$(row starNum 8)$(row zombiesNum 46)$(row energyNum 6)$(row levelNum 6)"

stage stage-select "$progress" "at 0.5 screenshot $out/stage-select.png\nat 0.6 quit\n"
stage stage-select-offer "$progress" "at 0.5 click StageSelectBtn4\nat 0.9 screenshot $out/stage-select-offer.png\nat 1 quit\n"
stage stage-select-welcome "" "at 0.5 screenshot $out/stage-select-welcome.png\nat 0.6 quit\n"
stage stage-select-tutorial "$progress" "at 0.5 click World2/WorldIcon\nat 1.6 screenshot $out/stage-select-tutorial.png\nat 1.7 quit\n"
stage stage-select-unlock "$progress" "at 0.5 click StageSelectBtn4\nat 0.9 click DialogMsgConfirmBtn\nat 1.1 screenshot $out/stage-select-unlock.png\nat 1.2 quit\n"
stage get-energy "$(row startNum -1)$(row energyNum 3)" "at 0.5 click EnergyPlusBtn\nat 1.0 click HintGetEnergy\nat 1.6 screenshot $out/get-energy.png\nat 1.7 quit\n"

# A phone taller than 9:16 (390 x 844): the canvas in the middle, the scene and the bars to the edges.
shot level1-start-tall 1 1 "at 1.2 click TutorialCover\nat 1.6 screenshot $out/level1-start-tall.png\nat 1.7 quit\n" 390x844
stage stage-select-tall "$progress" "at 0.5 click StageSelectBtn4\nat 0.9 screenshot $out/stage-select-tall.png\nat 1 quit\n" 390x844
