#!/usr/bin/env bash
# Frame-time benchmark: three scripted screens of the game in the window under Xvfb with software
# rendering limited to 2 threads, at the default window size, each right after the floor program (a
# bare window that clears and draws 300 instanced lit boxes, bench/frame-time/floor.cpp) has drawn
# as many frames on the same display and settings:
#   play     a minute of level 1 from a first visit: the tutorial card closed, the start pressed,
#            then a tap every 0.7 s (the ball rolls, turns, falls, respawns; game overs and
#            restarts);
#   stage    half a minute of the stage-select screen scrolled down and up without a stop;
#   raffle   half a minute of the raffle screen open over the play screen (its clocks ticking).
# Each program starts with an empty shader cache of its own, so every first frame is a cold one.
# Prints each run's median and 99th-percentile frame times, time to the first frame, peak memory and
# CPU time (every thread's, the start included) per frame, and each screen against the floor run
# just before it. On a loaded machine the CPU time per frame moves less than the frame times.
# Screenshots of the runs themselves (what was timed) are left in $FRAME_SHOTS (default
# build/frame-time-shots): play-3s.png (rolling), play-30s.png, stage-10s.png, raffle-10s.png.
# Usage: bench/frame-time/run.sh [path/to/vozi [path/to/vozi_frame_floor]]
#        (default: build/release/src/vozi and build/release/bench/vozi_frame_floor)
#        SCREENS="play stage raffle" (default) picks the screens.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
vozi="${1:-$root/build/release/src/vozi}"
floor="${2:-$root/build/release/bench/vozi_frame_floor}"
shots="${FRAME_SHOTS:-$root/build/frame-time-shots}"
screens="${SCREENS:-play stage raffle}"
# The game loads its sounds as a player's does (scripts/play.sh makes them the same way).
[ -f "$root/assets/sounds/Bgm.wav" ] || "$root/tools/sounds/make-sounds.sh" >/dev/null
work="$(mktemp -d)"
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$shots"

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(cat "$work/display")"

int() { echo "INSERT OR REPLACE INTO prefs VALUES('$1','int',$2);"; }
str() { echo "INSERT OR REPLACE INTO prefs VALUES('$1','string','$2');"; }

# data NAME SEED [SQL]: a fresh data folder, its store made by a short headless run and given SQL.
data() {
  local dir="$work/data-$1"
  mkdir -p "$dir"
  echo '{"simulatedAdFill": "off"}' > "$dir/settings.json"
  if [ -n "${3:-}" ]; then
    "$vozi" --headless --data-dir "$dir" --seed "$2" --max-seconds 0.1 >/dev/null
    sqlite3 "$dir/progress.db" "$3"
  fi
}

# play: level 1 on a first visit. The first visit's tutorial card covers the start panel; it is
# closed first, then the start pressed, then the taps.
data play 1
{
  echo "at 0.5 click TutorialCover"
  echo "at 1.0 click startBtn"
  for t in $(seq 1.7 0.7 60); do echo "at $t tap"; done
  echo "at 3 screenshot $shots/play-3s.png"
  echo "at 30 screenshot $shots/play-30s.png"
  echo "at 60 quit"
} > "$work/play.txt"
play_args=(--seed 1)

# stage: halfway through world 2 (the docs' stage-select screenshot), the map scrolled one notch
# every 0.4 s, 4 s down, 4 s up, and so on: it is moving in every frame.
data stage 1 "$(int startNum -1)$(int levelPassStar1 3)$(int levelPassStar2 2)$(int levelPassStar3 1)\
$(int levelPassStar5 2)$(int levelPassStar6 0)$(int levelPassStar1000 4)$(int highScore1000 12840)\
$(int starNum 8)$(int zombiesNum 46)$(int energyNum 6)$(int levelNum 6)"
python3 - "$shots" > "$work/stage.txt" <<'EOF'
import sys
t = 0.5
while t < 30:
    print("at %.2f scroll %d" % (t, 1 if int((t - 0.5) // 4) % 2 == 0 else -1))
    t += 0.4
print("at 10 screenshot %s/stage-10s.png" % sys.argv[1])
print("at 30 quit")
EOF
stage_args=(--seed 1 --scene 1)

# raffle: level 2's play screen, the raffle opened over it and left open (the docs' raffle-draws).
data raffle 5 "$(int levelNum 2) $(int MyRaffleId 5163842) $(int WinnerId_newUser 5163842) $(int ticketsNum 3) \
$(int zombiesNum 180) $(int totalMoney 3) $(int hasClickRaffleBtn 1) $(int lastEntriesNum_hour 2) \
$(str lastAttendTimeStr_hour 2021-03-03:14) $(int lastEntriesNum_day 1) $(str lastAttendTimeStr_day 2021-03-03)"
{
  echo "at 0.1 clock 2021-03-03T14:20:00"
  echo "at 0.6 click TutorialCover"
  echo "at 0.8 click RaffleBtn"
  echo "at 10 screenshot $shots/raffle-10s.png"
  echo "at 30 quit"
} > "$work/raffle.txt"
raffle_args=(--seed 5 --scene 2)

for screen in $screens; do
  case "$screen" in
    play) frames=3600 ;;
    stage | raffle) frames=1800 ;;
    *) echo "unknown screen $screen (play, stage, raffle)" >&2; exit 2 ;;
  esac
  args_name="${screen}_args[@]"
  rm -rf "$work/cache-floor" "$work/cache-vozi"
  mkdir -p "$work/cache-floor" "$work/cache-vozi"
  DISPLAY="$display" LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DIR="$work/cache-floor" \
    "$floor" --frames "$frames" --width 540 --height 960 --frame-stats "$work/floor-$screen.json"
  DISPLAY="$display" LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DIR="$work/cache-vozi" \
    "$vozi" --data-dir "$work/data-$screen" "${!args_name}" --script "$work/$screen.txt" \
    --frame-stats "$work/vozi-$screen.json" --log "$work/vozi-$screen.log"
  echo "floor ($screen):"; cat "$work/floor-$screen.json"
  echo "vozi ($screen):"; cat "$work/vozi-$screen.json"
done

python3 - "$work" $screens <<'EOF'
import json, sys
work = sys.argv[1]
for screen in sys.argv[2:]:
    floor, vozi = (json.load(open("%s/%s-%s.json" % (work, who, screen))) for who in ("floor", "vozi"))
    cpu = lambda r: r.get("cpu_ms", 0) / max(1, r["frames"])
    print("%-6s vozi / floor: median %.2f x (%.2f / %.2f ms), p99 %.2f ms (floor %.2f), first frame %.2f x "
          "(%.0f / %.0f ms), peak %+.1f MB over the floor (%.1f / %.1f MB), CPU per frame %.2f x (%.2f / %.2f ms), "
          "%d frames" % (
              screen, vozi["median_ms"] / floor["median_ms"], vozi["median_ms"], floor["median_ms"], vozi["p99_ms"],
              floor["p99_ms"], vozi["first_frame_ms"] / floor["first_frame_ms"], vozi["first_frame_ms"],
              floor["first_frame_ms"], (vozi["peak_rss_kb"] - floor["peak_rss_kb"]) / 1024,
              vozi["peak_rss_kb"] / 1024, floor["peak_rss_kb"] / 1024, cpu(vozi) / max(1e-9, cpu(floor)), cpu(vozi),
              cpu(floor), vozi["frames"]))
EOF
echo "screenshots of these runs: $shots"
