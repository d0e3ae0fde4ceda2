#!/usr/bin/env bash
# Long endless runs: world 4's endless level played by the autoplayer to 400 and to 40 000 cells,
# alternating, each in a process of its own on one core, then the same with its presses replayed
# (the game alone). Prints every run and, per kind, the medians and 40 000 against 400: peak memory
# and the wall time per game second (the longer run spends nearly all of it at the top speed, so
# the time per cell is shown as well).
# Usage: bench/endless-run/run.sh [path/to/vozi_endless_run] [runs]   (defaults: the release build, 3)
#        CORE=13 picks the core.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="${1:-$here/../../build/release/bench/vozi_endless_run}"
runs="${2:-3}"
core="${CORE:-13}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
for mode in "" --replay; do
  for _ in $(seq "$runs"); do
    for cells in 400 40000; do
      taskset -c "$core" "$bin" --cells "$cells" $mode | tee -a "$out"
    done
  done
done
python3 - "$out" <<'PY'
import json, statistics, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
for replay in (False, True):
    got = {}
    for cells in (400, 40000):
        rs = [r for r in rows if r["replay"] == replay and r["cells"] == cells]
        got[cells] = dict(
            mem=statistics.median(r["peak_rss_mb"] for r in rs),
            per_s=statistics.median(r["ms_per_game_s"] for r in rs),
            per_cell=statistics.median(1000 * r["wall_s"] / r["cells"] for r in rs),
            game_s=rs[0]["game_s"])
    a, b = got[400], got[40000]
    print("%s: 400 cells %.2f MB, %.3f ms per game second, %.3f ms per cell (%.0f s of game); "
          "40 000 cells %.2f MB, %.3f ms per game second, %.3f ms per cell (%.0f s of game); "
          "40 000 / 400: memory %+.1f %%, per game second %+.1f %%, per cell %+.1f %%" % (
              "replayed presses" if replay else "autoplayer", a["mem"], a["per_s"], a["per_cell"], a["game_s"],
              b["mem"], b["per_s"], b["per_cell"], b["game_s"], 100 * (b["mem"] / a["mem"] - 1),
              100 * (b["per_s"] / a["per_s"] - 1), 100 * (b["per_cell"] / a["per_cell"] - 1)))
PY
