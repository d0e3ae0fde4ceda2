#!/usr/bin/env bash
# Input to screen: a minute of level 1 in the window under Xvfb (software rendering with 2 threads,
# as bench/frame-time/run.sh), played by real pointer presses that an X test client sends to the
# window every 0.7 s: the first closes the tutorial card, the next starts the ball, the rest turn it
# (and, after a fall or a game over, press whatever lies there). For every press the client notes
# the moment it sent it (the monotonic clock, read just before the event goes to the X server) and
# the game, with --frame-stats, when it read the press from its queue and when the swap of the first
# frame that draws the ball heading the other way had finished. Prints the median and 99th
# percentile from the press sent to that frame on the screen, the part spent before the game read
# it, the median frame period, and the targets (one frame period + one 20 ms physics step; 50 ms).
# Usage: bench/input-to-screen/run.sh [path/to/vozi] [seconds]   (defaults: the release build, 60)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
vozi="${1:-$root/build/release/src/vozi}"
seconds="${2:-60}"
[ -f "$root/assets/sounds/Bgm.wav" ] || "$root/tools/sounds/make-sounds.sh" >/dev/null
work="$(mktemp -d)"
game=""
xvfb=""
cleanup() {
  for pid in $game $xvfb; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(cat "$work/display")"

mkdir -p "$work/data" "$work/cache"
echo '{"simulatedAdFill": "off"}' > "$work/data/settings.json"
DISPLAY="$display" LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DIR="$work/cache" \
  "$vozi" --data-dir "$work/data" --seed 1 --max-seconds "$((seconds + 2))" \
  --frame-stats "$work/stats.json" --log "$work/vozi.log" &
game=$!

DISPLAY="$display" python3 - "$work/sent.txt" "$seconds" <<'PY'
import ctypes, subprocess, sys, time
out, seconds = sys.argv[1], float(sys.argv[2])
# The game's window, once it is up.
geometry = None
for _ in range(200):
    r = subprocess.run(["xdotool", "search", "--name", "^Vozi$", "getwindowgeometry", "--shell"],
                       capture_output=True, text=True)
    if r.returncode == 0 and "X=" in r.stdout:
        geometry = dict(l.split("=") for l in r.stdout.split() if "=" in l)
        break
    time.sleep(0.05)
if not geometry:
    sys.exit("no game window")
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
dpy = x11.XOpenDisplay(None)
# Half way across, 0.69 of the way down: the tutorial card's button, the start panel, and on the
# track a spot with no control.
w, h = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
x, y = int(geometry["X"]) + w // 2, int(geometry["Y"]) + int(h * 0.69)
time.sleep(1.5)  # the first frame is up by then
sent = []
start = time.monotonic()
while time.monotonic() - start < seconds:
    xtst.XTestFakeMotionEvent(dpy, -1, x, y, 0)
    x11.XFlush(dpy)
    t = time.monotonic()
    xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
    x11.XFlush(dpy)
    sent.append(t * 1000)
    time.sleep(0.05)
    xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
    x11.XFlush(dpy)
    time.sleep(0.65)
open(out, "w").write("\n".join("%.3f" % s for s in sent))
PY
wait "$game"
game=""

python3 - "$work/stats.json" "$work/sent.txt" <<'PY'
import bisect, json, statistics, sys
stats = json.load(open(sys.argv[1]))
sent = [float(l) for l in open(sys.argv[2]) if l.strip()]
def pct(v, p):
    v = sorted(v)
    return v[min(len(v) - 1, int(p * (len(v) - 1) + 0.5))] if v else float("nan")
waits, totals = [], []
for read, shown in stats["presses"]:
    i = bisect.bisect_right(sent, read) - 1
    if i < 0:
        continue
    waits.append(read - sent[i])
    if shown is not None:
        totals.append(shown - sent[i])
frame = stats["median_ms"]
print("presses sent %d, read %d, turned the ball %d" % (len(sent), len(stats["presses"]), len(totals)))
print("press sent to the turn on the screen: median %.1f ms, p99 %.1f ms, max %.1f ms" % (
    pct(totals, 0.5), pct(totals, 0.99), max(totals) if totals else float("nan")))
print("press sent to read by the game: median %.1f ms, p99 %.1f ms" % (pct(waits, 0.5), pct(waits, 0.99)))
print("frame period: median %.2f ms, p99 %.2f ms; targets: median <= %.1f ms (a frame + a 20 ms step), p99 <= 50 ms" % (
    frame, stats["p99_ms"], frame + 20))
PY
