#!/usr/bin/python3
"""The web page's download and its time to the first drawn frame in Debian's headless Chromium.

Usage: bench/web/page_bench.py [BUILD_WEB_DIR] [--loads N]      (after scripts/web.sh --build-only)
Prints the size of each file the first frame needs, raw and gzip -9 (as a server would send it),
the sounds fetched after it, and the median, min and max of N loads in fresh browser profiles
(navigation start to the first frame the game drew, the page's own performance.now()), then the
cost of the game's animation-frame callback (engine frame + drawing calls, not the GPU's work) over
--play seconds (default 20) of level 1 with a tap every 0.7 s.
"""
import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "web"))
import page_test  # noqa: E402


def sizes(paths):
    raw = sum(os.path.getsize(p) for p in paths)
    packed = sum(len(gzip.compress(open(p, "rb").read(), 9)) for p in paths)
    return raw, packed


def main():
    args = sys.argv[1:]
    loads, play = 5, 20.0
    if "--loads" in args:
        i = args.index("--loads")
        loads = int(args[i + 1])
        del args[i:i + 2]
    if "--play" in args:
        i = args.index("--play")
        play = float(args[i + 1])
        del args[i:i + 2]
    web = args[0] if args else os.path.join(here, "..", "..", "build", "web")
    first = [os.path.join(web, f) for f in ("index.html", "settings.json", "vozi.js", "vozi.wasm")]
    for p in first:
        raw, packed = sizes([p])
        print("%-12s %9d bytes  %9d gzip -9" % (os.path.basename(p), raw, packed))
    raw, packed = sizes(first)
    print("%-12s %9d bytes  %9d gzip -9" % ("first frame", raw, packed))
    sounds = sorted(os.path.join(web, "sounds", f) for f in os.listdir(os.path.join(web, "sounds")))
    raw, packed = sizes(sounds)
    print("%-12s %9d bytes  %9d gzip -9  (%d files, fetched after the first frame)" % ("sounds", raw, packed, len(sounds)))

    server = page_test.serve(web)
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    times = []
    try:
        for _ in range(loads):
            profile = tempfile.mkdtemp(prefix="vozi-web-bench-")
            d = page_test.open_browser(profile)
            try:
                page_test.set_viewport(d, 540, 960, 1, False)
                d.get(url)
                times.append(page_test.wait_first_frame(d))
            finally:
                d.quit()
                shutil.rmtree(profile, ignore_errors=True)
        frames = play_level(url, play)
    finally:
        server.shutdown()
        server.server_close()
    print("first frame: median %.0f ms, min %.0f, max %.0f over %d loads" %
          (statistics.median(times), min(times), max(times), len(times)))
    frames.sort()
    print("frame callback: %d frames in %.0f s (%.0f a second), median %.2f ms, 99th percentile %.2f ms, max %.2f ms" %
          (len(frames), play, len(frames) / play, frames[len(frames) // 2], frames[int(len(frames) * 0.99)], frames[-1]))


# Times every animation-frame callback of the page without touching the page itself.
TIMER = """
const raf = window.requestAnimationFrame.bind(window);
window.__voziFrameMs = [];
window.requestAnimationFrame = function (cb) {
  return raf(function (t) { const s = performance.now(); cb(t); window.__voziFrameMs.push(performance.now() - s); });
};
"""


def play_level(url, seconds):
    profile = tempfile.mkdtemp(prefix="vozi-web-bench-")
    d = page_test.open_browser(profile)
    try:
        page_test.set_viewport(d, 540, 960, 1, False)
        d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TIMER})
        d.get(url)
        page_test.wait_first_frame(d)
        time.sleep(0.5)
        page_test.close_covers(d, page_test.click)
        time.sleep(0.5)
        d.execute_script("window.__voziFrameMs = []")
        page_test.click(d, *page_test.START_CONTROL)
        end = time.time() + seconds
        while time.time() < end:
            time.sleep(0.7)
            page_test.click(d, 360, 400)
        return d.execute_script("return window.__voziFrameMs")
    finally:
        d.quit()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
