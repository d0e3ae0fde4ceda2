#!/usr/bin/env bash
# Takes the raffle's screenshots with headless runs: the open draws, an hourly reveal answered by our
# own winner service over HTTPS (a certificate made for the run), the new-user draw's prize dialog,
# the shop, and the raffle over the stage-select screen. Writes docs/screenshots/raffle-*.png.
# Usage: tools/screenshots/make-raffle-screenshots.sh [build-dir]   (default: build/release)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/release}"
vozi="$build/src/vozi"
service="$build/tools/vozi-winner-service/vozi-winner-service"
out="$root/docs/screenshots"
work="$(mktemp -d)"
pid=""
cleanup() { [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$out"

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1
head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$work/secret"
"$service" --port 0 --port-file "$work/port" --cert "$work/cert.pem" --key "$work/key.pem" \
  --secret-file "$work/secret" 2> "$work/service.log" &
pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done

# shot NAME SQL SCRIPT [SCENE]: the play screen of level 2 (or scene SCENE) from a fresh data folder
# with these saved values.
shot() {
  local name="$1" sql="$2" commands="$3" scene="${4:-2}" data="$work/$1"
  mkdir -p "$data"
  cat > "$data/settings.json" <<JSON
{"simulatedAdFill": "off", "winnerServiceHost": "https://127.0.0.1:$(cat "$work/port")",
 "winnerServiceCaFile": "$work/cert.pem"}
JSON
  "$vozi" --headless --data-dir "$data" --seed 5 --max-seconds 0.1 >/dev/null   # makes the store
  sqlite3 "$data/progress.db" "INSERT OR REPLACE INTO prefs VALUES('levelNum','int',2); $sql"
  printf '%b' "$commands" > "$data/script.txt"
  "$vozi" --headless --data-dir "$data" --seed 5 --scene "$scene" --script "$data/script.txt" >/dev/null
  echo "wrote $out/$name.png"
}
int() { echo "INSERT OR REPLACE INTO prefs VALUES('$1','int',$2);"; }
str() { echo "INSERT OR REPLACE INTO prefs VALUES('$1','string','$2');"; }

player="$(int MyRaffleId 5163842) $(int WinnerId_newUser 5163842) $(int ticketsNum 3) $(int zombiesNum 180) $(int totalMoney 3) $(int hasClickRaffleBtn 1)"
open="at 0.1 clock 2021-03-03T14:20:00\nat 0.6 click TutorialCover\nat 0.8 click RaffleBtn\n"

shot raffle-draws "$player $(int lastEntriesNum_hour 2) $(str lastAttendTimeStr_hour 2021-03-03:14) $(int lastEntriesNum_day 1) $(str lastAttendTimeStr_day 2021-03-03)" \
  "${open}at 1.5 screenshot $out/raffle-draws.png\nat 1.6 quit\n"
shot raffle-reveal "$player $(int lastEntriesNum_hour 1) $(str lastAttendTimeStr_hour 2021-03-03:13)" \
  "${open}at 1.2 click ItemViewBtn_hour\nat 5.6 screenshot $out/raffle-reveal.png\nat 5.7 quit\n"
shot raffle-prize "$(int MyRaffleId 5163842) $(int ticketsNum 0) $(int lastEntriesNum_newUser 1) $(str lastAttendTimeStr_newUser 2021-03-03:14:2)" \
  "${open}at 1.2 click ItemViewBtn_newUser\nat 5.6 screenshot $out/raffle-prize.png\nat 5.7 quit\n"
shot raffle-shop "$player" "${open}at 1.1 click TabBg2\nat 1.3 click ShopOffer1\nat 1.6 screenshot $out/raffle-shop.png\nat 1.7 quit\n"
shot raffle-stage-select "$(int startNum -1) $(int ticketsNum 2) $(int zombiesNum 140)" \
  "at 0.1 clock 2021-03-03T10:12:30\nat 0.8 click RaffleBtn\nat 1.4 screenshot $out/raffle-stage-select.png\nat 1.5 quit\n" 1
echo "service answered: $(grep -c ' POST ' "$work/service.log") request(s)"
