#!/usr/bin/python3
"""The web page in a real browser: serves build/web/ on 127.0.0.1, opens it in Debian's headless
Chromium through chromedriver and plays level 1 as a player would.

  desktop (540 x 960, mouse): the start panel of level 1 is drawn (colours of a screenshot), a click
  on the start control starts the run and the saved progress shows the energy spent, a reload keeps
  that progress;
  phone (390 x 844, touch): a tap on the start control starts the run and the next tap turns the ball.
  The console shows no error in either.

Usage: tests/web/page_test.py [BUILD_WEB_DIR] [--shots DIR]   (default: build/web next to tests/)
With --shots the screenshots of both viewports are kept in DIR (the README's pictures).
"""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngread import read_png  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

CANVAS_W, CANVAS_H = 720.0, 1280.0  # the game's canvas units
START_CONTROL = (360, 800)           # the start control's centre, canvas units from the top left
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def serve(directory):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(QuietHandler, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def open_browser(profile):
    o = webdriver.ChromeOptions()
    o.binary_location = "/usr/bin/chromium"
    for a in ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
              "--user-data-dir=" + profile, "--window-size=800,1000", "--no-first-run",
              "--autoplay-policy=user-gesture-required", "--mute-audio"]:
        o.add_argument(a)
    if os.geteuid() == 0:
        o.add_argument("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    o.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=o)


def set_viewport(d, width, height, scale, mobile):
    d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                      {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
    d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": mobile, "maxTouchPoints": 5})


def wait_first_frame(d, timeout=60):
    end = time.time() + timeout
    while time.time() < end:
        ms = d.execute_script("return window.Module && Module.voziFirstFrameMs || 0")
        if ms:
            return ms
        time.sleep(0.1)
    return 0


def scene(d):
    return d.execute_script("return Module.voziScene()")


def find(doc, name=None, tag=None):
    for o in doc.get("objects", []):
        if (name is None or o["name"] == name) and (tag is None or o["tag"] == tag):
            return o
    return None


def saved(d, key):
    return d.execute_script("return localStorage.getItem(arguments[0])", "vozi." + key)


def wait_for(fn, timeout=10.0):
    end = time.time() + timeout
    while time.time() < end:
        v = fn()
        if v:
            return v
        time.sleep(0.1)
    return fn()


def canvas_to_page(d, cx, cy):
    """Canvas units (from the top left) -> CSS pixels of the page, as the renderer fits the canvas."""
    r = d.execute_script("const b = document.getElementById('canvas').getBoundingClientRect();"
                         "return [b.left, b.top, b.width, b.height];")
    scale = min(r[2] / CANVAS_W, r[3] / CANVAS_H)
    ox, oy = (r[2] - CANVAS_W * scale) / 2, (r[3] - CANVAS_H * scale) / 2
    return r[0] + ox + cx * scale, r[1] + oy + cy * scale


def click(d, cx, cy):
    x, y = canvas_to_page(d, cx, cy)
    for kind in ("mousePressed", "mouseReleased"):
        d.execute_cdp_cmd("Input.dispatchMouseEvent",
                          {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})
        time.sleep(0.05)


def touch(d, cx, cy):
    x, y = canvas_to_page(d, cx, cy)
    d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    time.sleep(0.05)
    d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def screenshot(d, keep=None):
    data = d.get_screenshot_as_png()
    if keep:
        with open(keep, "wb") as f:
            f.write(data)
    return read_png(data)


def pixel(d, shot, cx, cy):
    """The screenshot's colour at a canvas point."""
    w, h, rows = shot
    ratio = d.execute_script("return window.devicePixelRatio")
    x, y = canvas_to_page(d, cx, cy)
    return rows[min(h - 1, int(y * ratio))][min(w - 1, int(x * ratio))]


def console_errors(d):
    return [e["message"] for e in d.get_log("browser") if e["level"] == "SEVERE"]


def close_covers(d, tap):
    """A first visit greets the player with the tutorial card; a tap anywhere closes it."""
    for _ in range(3):
        doc = scene(d)
        if not (find(doc, "TutorialCover") or find(doc, "RaffleIntroCover")):
            return True
        tap(d, 360, 1150)
        time.sleep(0.6)
    return False


def desktop(url, shots):
    profile = tempfile.mkdtemp(prefix="vozi-web-test-")
    d = open_browser(profile)
    try:
        set_viewport(d, 540, 960, 1, False)
        d.get(url)
        ms = wait_first_frame(d)
        check(ms > 0, "desktop: the page draws its first frame (%.0f ms after load)" % ms)
        time.sleep(0.5)
        # Browsers let sound start only from a gesture: no audio before the first click, all sounds after.
        check(not d.execute_script("return !!(Module.vozi && Module.vozi.ctx)"), "desktop: no audio before the first click")
        check(close_covers(d, click), "desktop: the first visit's tutorial card closes with a click")
        check(wait_for(lambda: d.execute_script("return Module.vozi.ctx && Module.vozi.ctx.state === 'running' && "
                                                "Object.keys(Module.vozi.buffers).length >= 14")),
              "desktop: the first click starts the audio and every sound decodes")
        time.sleep(0.6)
        doc = scene(d)
        check(doc.get("scene") == 2 and find(doc, "startPanel") is not None, "desktop: level 1's start panel is up")
        shot = screenshot(d, os.path.join(shots, "web-desktop.png") if shots else None)
        # The panel is near-white, its title dark, the sky behind it an evening orange.
        panel = [pixel(d, shot, x, y) for x, y in [(130, 330), (600, 450), (360, 480)]]
        check(all(min(c) > 215 for c in panel), "desktop: the start panel is drawn light %s" % panel)
        dark = sum(1 for x in range(200, 520, 4) for y in range(200, 260, 4) if sum(pixel(d, shot, x, y)) < 250)
        check(dark > 40, "desktop: the panel's title is drawn in dark text (%d dark samples)" % dark)
        sky = pixel(d, shot, 27, 930)
        check(sky[0] > 170 and sky[1] < 170 and sky[2] < 130, "desktop: the evening sky is behind it %s" % (sky,))
        energy = find(doc, "EnergyNumTxt")
        check(energy is not None and energy.get("text") == "9 / 9", "desktop: the energy meter reads 9 / 9")

        click(d, *START_CONTROL)
        check(wait_for(lambda: saved(d, "energyNum") == "i:8"),
              "desktop: a click on the start control spends one energy (saved: %s)" % saved(d, "energyNum"))
        z0 = find(scene(d), tag="Vozi")["position"][2]
        time.sleep(0.8)
        z1 = find(scene(d), tag="Vozi")["position"][2]
        check(z1 > z0 + 0.5, "desktop: the ball rolls after the start (z %.2f -> %.2f)" % (z0, z1))

        # A hidden page stands still: another tab in front for two seconds lets almost no game time pass.
        page = d.current_window_handle
        t0 = scene(d)["time"]
        d.switch_to.new_window("tab")
        time.sleep(2)
        d.close()
        d.switch_to.window(page)
        t1 = scene(d)["time"]
        check(t1 - t0 < 0.5, "desktop: no game time passes while the page is hidden (%.2f s)" % (t1 - t0))

        d.refresh()
        check(wait_first_frame(d) > 0, "desktop: the reloaded page draws")
        time.sleep(0.8)
        check(saved(d, "energyNum") == "i:8", "desktop: the reload keeps the saved energy")
        energy = wait_for(lambda: (find(scene(d), "EnergyNumTxt") or {}).get("text") == "8 / 9")
        check(energy, "desktop: after the reload the energy meter reads 8 / 9")
        errors = console_errors(d)
        check(not errors, "desktop: no console errors %s" % errors)
    finally:
        d.quit()
        shutil.rmtree(profile, ignore_errors=True)


def phone(url, shots):
    profile = tempfile.mkdtemp(prefix="vozi-web-test-")
    d = open_browser(profile)
    try:
        set_viewport(d, 390, 844, 2, True)
        d.get(url)
        check(wait_first_frame(d) > 0, "phone: the page draws its first frame")
        time.sleep(0.5)
        check(close_covers(d, touch), "phone: the tutorial card closes with a tap")
        time.sleep(0.6)
        screenshot(d, os.path.join(shots, "web-phone.png") if shots else None)
        touch(d, *START_CONTROL)
        check(wait_for(lambda: saved(d, "energyNum") == "i:8"), "phone: a tap on the start control starts the run")
        time.sleep(0.5)
        a = find(scene(d), tag="Vozi")["position"]
        time.sleep(0.3)
        b = find(scene(d), tag="Vozi")["position"]
        check(b[2] - a[2] > 0.3 and abs(b[0] - a[0]) < 0.05, "phone: the ball rolls along z (%s -> %s)" % (a, b))
        touch(d, 360, 400)
        time.sleep(0.2)
        c = find(scene(d), tag="Vozi")["position"]
        time.sleep(0.3)
        e = find(scene(d), tag="Vozi")["position"]
        check(e[0] - c[0] > 0.3 and abs(e[2] - c[2]) < 0.05, "phone: a tap turns the ball onto x (%s -> %s)" % (c, e))
        errors = console_errors(d)
        check(not errors, "phone: no console errors %s" % errors)
    finally:
        d.quit()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    args = sys.argv[1:]
    shots = None
    if "--shots" in args:
        i = args.index("--shots")
        shots = args[i + 1]
        del args[i:i + 2]
        os.makedirs(shots, exist_ok=True)
    web = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "web")
    if not os.path.isfile(os.path.join(web, "vozi.wasm")):
        print("page_test: no page in %s; build it with scripts/web.sh --build-only" % web)
        return 1
    server = serve(web)
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    try:
        desktop(url, shots)
        phone(url, shots)
    finally:
        server.shutdown()
        server.server_close()
    print("page_test: %s" % ("all checks passed" if not failures else "%d failed" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
