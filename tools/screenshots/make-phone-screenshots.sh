#!/usr/bin/env bash
# Takes the screenshots of the screens at phone size (390 x 844) and of the first frame after an
# ad: the stage-select map with long numbers, the first visit's zombie hint, the last world's top,
# the get-energy hint, the raffle's entry question, the game-over panel, and the game back on screen
# the frame after a game-over ad closes. Writes docs/screenshots/*.png.
# Usage: tools/screenshots/make-phone-screenshots.sh [path/to/vozi]   (default: build/release/src/vozi)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
vozi="${1:-$root/build/release/src/vozi}"
out="$root/docs/screenshots"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# shot NAME SCENE SQL SCRIPT [SIZE] [FILL]: a headless run of SCENE with the saved progress SQL sets.
shot() {
  local name="$1" scene="$2" sql="$3" commands="$4" size="${5:-390x844}" fill="${6:-off}" data="$work/$1"
  mkdir -p "$data"
  echo "{\"simulatedAdFill\": \"$fill\"}" > "$data/settings.json"
  "$vozi" --headless --data-dir "$data" --seed 1 --max-seconds 0.1 >/dev/null   # makes the store
  sqlite3 "$data/progress.db" "$sql"
  printf '%b' "$commands" > "$data/script.txt"
  "$vozi" --headless --data-dir "$data" --seed 1 --scene "$scene" --window "$size" --script "$data/script.txt" >/dev/null
  echo "wrote $out/$name.png"
}
row() { echo "INSERT OR REPLACE INTO prefs VALUES('$1','int',$2);"; }

big="$(row startNum -1)$(row levelPassStar1 3)$(row levelPassStar2 2)$(row levelPassStar3 1)$(row levelPassStar4 1)\
$(row levelPassStar1000 4)$(row highScore1000 1284000)$(row starNum 8)$(row zombiesNum 1234567)$(row energyNum 9)$(row levelNum 5)"
shot stage-select-long-numbers-phone 1 "$big" "at 0.5 screenshot $out/stage-select-long-numbers-phone.png\nat 0.6 quit\n"
shot stage-select-world1-phone 1 "$(row startNum -1)$(row zombiesNum 46)" \
  "at 0.5 screenshot $out/stage-select-world1-phone.png\nat 0.6 quit\n"
shot stage-select-world4-top-phone 1 "$(row startNum -1)$(row zombiesNum 46)" \
  "at 0.3 scroll 100\nat 0.5 scroll 100\nat 0.7 scroll 100\nat 0.9 scroll 100\nat 1.5 screenshot $out/stage-select-world4-top-phone.png\nat 1.6 quit\n"
shot stage-select-zombie-hint-phone 1 "" \
  "at 0.5 click DialogMsgConfirmBtn\nat 0.9 click HintEnergy\nat 1.1 click HintStar\nat 1.3 screenshot $out/stage-select-zombie-hint-phone.png\nat 1.4 quit\n"
shot stage-select-get-energy-hint 1 "$(row startNum -1)$(row energyNum 8)" \
  "at 0.5 click EnergyPlusBtn\nat 0.9 screenshot $out/stage-select-get-energy-hint.png\nat 1 quit\n" 540x960
shot raffle-entry-phone 2 "$(row levelNum 2)$(row MyRaffleId 5163842)$(row WinnerId_newUser 5163842)$(row ticketsNum 3)$(row zombiesNum 180)$(row hasClickRaffleBtn 1)" \
  "at 0.6 click TutorialCover\nat 0.8 click RaffleBtn\nat 1.2 click ItemViewBtn_hour\nat 1.6 screenshot $out/raffle-entry-phone.png\nat 1.7 quit\n"
falls="at 1.2 click TutorialCover\nat 1.6 click startBtn\nat 2.4 tap\nat 4 tap\nat 6 tap\nat 8 tap\nat 10 tap\n"
shot game-over-phone 2 "$(row levelNum 1)" "${falls}at 12 screenshot $out/game-over-phone.png\nat 12.1 quit\n"
# The game-over interstitial closed at 15.5 s: the next frame already shows the game.
shot after-ad-first-frame 2 "$(row levelNum 1)" \
  "${falls}at 15.5 click HouseAdClose\nat 15.52 screenshot $out/after-ad-first-frame.png\nat 15.6 quit\n" 540x960 on
