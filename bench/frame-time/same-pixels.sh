#!/usr/bin/env bash
# Compares what two builds draw: the same scripted headless runs (level 1 from a first visit with its
# tutorial card, rolling, falling and the game over panel; levels 9 and 13 under their covers and
# start panels; the stage-select screen scrolled; the raffle screen and its shop; a phone taller
# than 9:16) take screenshots with each binary, and every pair must be the same file byte for byte
# (the energy is full on the stage map, so that no wall-clock countdown shows). Prints one line per
# picture that differs and the count; exit 1 when any does.
# Usage: bench/frame-time/same-pixels.sh OLD/vozi NEW/vozi [KEEP-DIR]
set -euo pipefail
old="$1"
new="$2"
work="$(mktemp -d)"
keep="${3:-}"
trap 'rm -rf "$work"' EXIT

int() { echo "INSERT OR REPLACE INTO prefs VALUES('$1','int',$2);"; }
str() { echo "INSERT OR REPLACE INTO prefs VALUES('$1','string','$2');"; }

# shots WHO NAME SEED SCENE SIZE SQL SCRIPT-BODY: every "SHOT T" line of the body becomes a screenshot.
shots() {
  local who="$1" name="$2" seed="$3" scene="$4" size="$5" sql="$6" body="$7" bin dir
  bin="$old"
  [ "$who" = new ] && bin="$new"
  dir="$work/$who/$name"
  mkdir -p "$dir"
  echo '{"simulatedAdFill": "off"}' > "$dir/settings.json"
  if [ -n "$sql" ]; then
    "$bin" --headless --data-dir "$dir" --seed "$seed" --max-seconds 0.1 >/dev/null
    sqlite3 "$dir/progress.db" "$sql"
  fi
  printf '%b' "$body" | sed "s|^SHOT \([0-9.]*\)$|at \1 screenshot $dir/shot-\1.png|" > "$dir/script.txt"
  "$bin" --headless --data-dir "$dir" --seed "$seed" --scene "$scene" --window "$size" \
    --script "$dir/script.txt" >/dev/null
}

taps=""
for t in $(seq 1.7 0.7 30); do taps="${taps}at $t tap\n"; done
every() { local s=""; for t in $(seq "$1" "$2" "$3"); do s="${s}SHOT $t\n"; done; printf '%s' "$s"; }
covers="at 0.6 click RaffleIntroCover\nat 0.8 click TutorialCover\nat 1.2 click startBtn\nat 1.4 tap\nat 3.1 tap\nat 4.5 tap\nat 6.2 tap\n"
progress="$(int startNum -1)$(int levelPassStar1 3)$(int levelPassStar2 2)$(int levelPassStar3 1)\
$(int levelPassStar5 2)$(int levelPassStar6 0)$(int levelPassStar1000 4)$(int highScore1000 12840)\
$(int starNum 8)$(int zombiesNum 46)$(int energyNum 9)$(int levelNum 6)"
scroll="$(awk 'BEGIN { for (t = 0.5; t < 12; t += 0.4) printf "at %.2f scroll %d\\n", t, (int((t - 0.5) / 4) % 2 ? -1 : 1) }')"
raffle="$(int levelNum 2) $(int MyRaffleId 5163842) $(int WinnerId_newUser 5163842) $(int ticketsNum 3) \
$(int zombiesNum 180) $(int totalMoney 3) $(int hasClickRaffleBtn 1) $(int lastEntriesNum_hour 2) \
$(str lastAttendTimeStr_hour 2021-03-03:14) $(int lastEntriesNum_day 1) $(str lastAttendTimeStr_day 2021-03-03)"
raffle_open="at 0.1 clock 2021-03-03T14:20:00\nat 0.6 click TutorialCover\nat 0.8 click RaffleBtn\n"

for who in old new; do
  shots "$who" level1 1 0 540x960 "" "at 0.5 click TutorialCover\nat 1.0 click startBtn\n${taps}SHOT 0.4\n$(every 1.5 0.5 30)at 30.1 quit\n"
  shots "$who" level9 3 2 540x960 "$(int levelNum 9)" "${covers}$(every 1.5 0.5 8)at 8.1 quit\n"
  shots "$who" level13 3 2 540x960 "$(int levelNum 13)" "${covers}$(every 1.5 0.5 8)at 8.1 quit\n"
  shots "$who" stage 1 1 540x960 "$progress" "${scroll}$(every 0.4 0.3 12)at 12.1 quit\n"
  shots "$who" welcome 1 1 540x960 "" "SHOT 0.5\nat 0.6 quit\n"
  shots "$who" raffle 5 2 540x960 "$raffle" "${raffle_open}$(every 1.2 0.6 4)at 4.1 click TabBg2\nat 4.3 click ShopOffer1\n$(every 4.6 0.4 6)at 6.1 quit\n"
  shots "$who" tall 1 2 390x844 "$(int levelNum 1)" "at 1.2 click TutorialCover\nSHOT 1.0\nSHOT 1.6\nat 1.7 quit\n"
done

differ=0
total=0
for f in "$work"/old/*/shot-*.png; do
  rel="${f#"$work"/old/}"
  total=$((total + 1))
  if ! cmp -s "$f" "$work/new/$rel"; then
    echo "differs: $rel"
    differ=$((differ + 1))
  fi
done
[ -n "$keep" ] && mkdir -p "$keep" && cp -r "$work"/old "$work"/new "$keep"/
echo "$differ of $total screenshots differ"
[ "$differ" -eq 0 ]
