#!/usr/bin/env bash
# Lighthouse's mobile performance figure for the web page: its default mobile run (a mid-range phone,
# simulated slow 4G and a 4x slower CPU) of build/web/, served by scripts/serve-web.py on a free port
# of 127.0.0.1 as a deployment serves it (compressed files), in Debian's headless Chromium.
#
#   bench/lighthouse/run.sh [BUILD_WEB_DIR] [RUNS]     (defaults: build/web, 3)
#
# Prints the performance score, first contentful paint and total blocking time of each run and
# their median; the reports are kept in build/lighthouse/. Lighthouse comes from the npm registry
# (package.json beside this script, installed into bench/lighthouse/node_modules once).
set -euo pipefail
cd "$(dirname "$0")/../.."
web="${1:-build/web}"
runs="${2:-3}"
[ -f "$web/vozi.wasm" ] || { echo "lighthouse: no page in $web; build it with scripts/web.sh --build-only" >&2; exit 1; }
[ -x bench/lighthouse/node_modules/.bin/lighthouse ] || (cd bench/lighthouse && npm ci --no-audit --no-fund)

out=build/lighthouse
mkdir -p "$out"
log="$(mktemp)"
python3 scripts/serve-web.py "$web" 0 > "$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 50); do grep -q "serving" "$log" && break; sleep 0.1; done
url="$(grep -o 'http://127.0.0.1:[0-9]*' "$log")/"

flags="--headless=new --use-angle=swiftshader --enable-unsafe-swiftshader"
[ "$(id -u)" -eq 0 ] && flags="$flags --no-sandbox"
for i in $(seq "$runs"); do
  CHROME_PATH=/usr/bin/chromium bench/lighthouse/node_modules/.bin/lighthouse "$url" --quiet \
    --only-categories=performance --output=json --output-path="$out/run-$i.json" --chrome-flags="$flags"
done
python3 - "$out" "$runs" <<'PY'
import json, statistics, sys
out, runs = sys.argv[1], int(sys.argv[2])
rows = []
for i in range(1, runs + 1):
    r = json.load(open("%s/run-%d.json" % (out, i)))
    a = r["audits"]
    rows.append((r["categories"]["performance"]["score"] * 100, a["first-contentful-paint"]["numericValue"],
                 a["total-blocking-time"]["numericValue"], a["largest-contentful-paint"]["numericValue"],
                 a["speed-index"]["numericValue"]))
    print("run %d: performance %3.0f  FCP %5.0f ms  TBT %4.0f ms  LCP %5.0f ms  SI %5.0f ms" % ((i,) + rows[-1]))
    if i == 1:
        print("  Lighthouse %s, %s" % (r["lighthouseVersion"], r["environment"]["hostUserAgent"]))
med = [statistics.median(c) for c in zip(*rows)]
print("median: performance %3.0f  FCP %5.0f ms  TBT %4.0f ms  LCP %5.0f ms  SI %5.0f ms" % tuple(med))
PY
