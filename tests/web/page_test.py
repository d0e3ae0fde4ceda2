#!/usr/bin/python3
"""The web page in a real browser: serves build/web/ on 127.0.0.1, opens it in Debian's headless
Chromium through chromedriver and plays level 1 as a player would.

  desktop (540 x 960, mouse): the start panel of level 1 is drawn (colours of a screenshot), a click
  on the start control starts the run and the saved progress shows the energy spent, a reload keeps
  that progress;
  phone (390 x 844, touch): a tap on the start control starts the run and the next tap turns the ball.
  The console shows no error in either.
  app: the manifest and its icons parse and exist, Chromium finds nothing against installing the
  page (DevTools' Page.getInstallabilityErrors); on a 390 x 844 phone the play screen's top bar and
  the stage-select screen's counters stand in the top 4 % of the screen; a phone held sideways is
  asked to turn; the browser's back button reaches the game as its back key.
  notch: with a notch and a gesture bar the top bar stands below the notch; the screen is kept awake
  while the ball rolls and let go while the page is hidden.
  offline: after one visit, with the server stopped and the browser's HTTP cache disabled, a reload
  draws the game and a tap starts a run.
  update: a second build's files replace the first's whole at the next start, and a server half way
  through deploying it (the new worker, the old files) changes nothing.
  winner: the raffle's hourly reveal on the page is answered by our own winner service, run by the
  test on 127.0.0.1 over HTTPS with a certificate made for the run (the browser trusts that one key
  and nothing else), and allowing the page's origin; a service that allows no page, a reply too
  long, an HTTP error status and a silent service each end in the failure text.

Usage: tests/web/page_test.py [BUILD_WEB_DIR] [--shots DIR] [--service BINARY] [--only PART,...]
  (defaults: build/web and build/release/tools/vozi-winner-service/vozi-winner-service)
With --shots the screenshots of both viewports and of the raffle's reveal are kept in DIR (the
README's pictures). --only runs the named parts alone (desktop, phone, app, notch, offline, update, winner).
"""
import base64
import hashlib
import http.server
import importlib.util
import json
import os
import re
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, HERE)
from pngread import read_png  # noqa: E402

# The page's own server (compressed files, the types a phone needs), as scripts/web.sh serves it.
_spec = importlib.util.spec_from_file_location("serve_web", os.path.join(ROOT, "scripts", "serve-web.py"))
serve_web = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(serve_web)
MAKE_SW = os.path.join(ROOT, "src", "platform", "web", "make-sw.py")

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402

CANVAS_W, CANVAS_H = 720.0, 1280.0  # the game's canvas units
START_CONTROL = (360, 800)           # the start control's centre, canvas units from the top left
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


class QuietHandler(serve_web.PageHandler):
    """The page's files as scripts/web.sh serves them; the deployment's settings.json is the test's
    own while server.settings is set."""

    def do_GET(self):
        if self.path == "/favicon.ico":  # asked for by the browser on a page that is not the game's
            self.send_response(204)
            self.end_headers()
            return
        settings = getattr(self.server, "settings", None)
        if self.path.split("?")[0] == "/settings.json" and settings is not None:
            body = json.dumps(settings).encode()
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()

    def log_message(self, *args):
        pass


def serve(directory):
    server = serve_web.serve(directory, 0, QuietHandler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def stop(server):
    server.shutdown()
    server.server_close()


def open_browser(profile, extra=()):
    o = webdriver.ChromeOptions()
    o.binary_location = "/usr/bin/chromium"
    for a in ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
              "--user-data-dir=" + profile, "--window-size=800,1000", "--no-first-run",
              "--autoplay-policy=user-gesture-required", "--mute-audio", *extra]:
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


def touch_errors(d):
    """The console's errors on a touch screen. Headless Chromium sends the taps after the page's
    switch to full screen as not cancelable, and says so when the game cancels one (the canvas takes
    no scrolling or zooming anyway): that line is left out."""
    return [e for e in console_errors(d) if "Ignored attempt to cancel a touchstart" not in e]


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
        check(d.execute_script("return !!document.fullscreenElement"), "phone: the first tap takes the page to full screen")
        shot = screenshot(d, os.path.join(shots, "web-phone.png") if shots else None)
        # On a phone taller than 9:16 the top bar stands at the screen's top edge.
        top = bar_top(d, shot, "backBtn")
        check(top is not None and top <= 0.04 * 844,
              "phone: the play screen's top bar starts in the top 4 %% of the screen (%s px of 844)" % top)
        start = d.execute_script("return Module.voziClickSpot('startBtn')")
        touch(d, *(start or START_CONTROL))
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
        errors = touch_errors(d)
        check(not errors, "phone: no console errors %s" % errors)
    finally:
        d.quit()
        shutil.rmtree(profile, ignore_errors=True)


# ---- the page as a phone app -------------------------------------------------------------------------

def bar_top(d, shot, button, colour=lambda c: c[2] - c[0] >= 12 and max(c) < 120):
    """The page's y (CSS pixels) of the first pixel from the top, in the named control's column,
    of the top bar's dark blue (the sky above it is red); None when there is none."""
    spot = d.execute_script("return Module.voziClickSpot(arguments[0])", button)
    if not spot:
        return None
    w, h, rows = shot
    ratio = d.execute_script("return window.devicePixelRatio")
    x = int(canvas_to_page(d, spot[0], spot[1])[0] * ratio)
    for y in range(h):
        if colour(rows[y][x]):
            return y / ratio
    return None


def manifest_files(web):
    """The manifest beside the page and the icons it names, as a browser reads them."""
    with open(os.path.join(web, "index.html")) as f:
        page = f.read()
    check('<link rel="manifest" href="manifest.webmanifest">' in page, "app: index.html links the manifest")
    try:
        with open(os.path.join(web, "manifest.webmanifest")) as f:
            m = json.load(f)
    except (OSError, ValueError) as e:
        check(False, "app: the manifest parses (%s)" % e)
        return
    check(m.get("name") and m.get("short_name") and m.get("start_url"), "app: the manifest names the game and its start")
    check(m.get("display") in ("fullscreen", "standalone") and m.get("orientation") == "portrait",
          "app: the manifest asks for %s, %s" % (m.get("display"), m.get("orientation")))
    colour = re.compile(r"^#[0-9a-fA-F]{6}$")
    check(all(colour.match(m.get(k, "")) for k in ("theme_color", "background_color")),
          "app: the manifest's theme and background colours")
    found = {}
    for icon in m.get("icons", []):
        path = os.path.join(web, icon["src"])
        try:
            with open(path, "rb") as f:
                w, h, _ = read_png(f.read())
        except (OSError, ValueError) as e:
            check(False, "app: the icon %s reads (%s)" % (icon["src"], e))
            continue
        check("%dx%d" % (w, h) == icon["sizes"], "app: %s is %s as stated (%dx%d)" % (icon["src"], icon["sizes"], w, h))
        for purpose in icon.get("purpose", "any").split():
            found.setdefault(purpose, set()).add(w)
    check({192, 512} <= found.get("any", set()), "app: icons of 192 and 512 px %s" % found)
    check(found.get("maskable"), "app: a maskable icon %s" % found)
    touch_icon = re.search(r'<link rel="apple-touch-icon" href="([^"]+)">', page)
    ok = False
    if touch_icon:
        with open(os.path.join(web, touch_icon.group(1)), "rb") as f:
            ok = read_png(f.read())[0] >= 152
    check(ok, "app: an Apple touch icon")


def served_as_deployed(url, web):
    """The server hands out WebAssembly with its type and the compressed copies web.sh made."""
    import gzip
    import urllib.request
    with open(os.path.join(web, "vozi.wasm"), "rb") as f:
        wasm = f.read()
    for accept, encoding in (("gzip", "gzip"), ("br, gzip", "br" if os.path.exists(os.path.join(web, "vozi.wasm.br")) else "gzip"),
                             ("identity", None)):
        req = urllib.request.Request(url + "vozi.wasm", headers={"Accept-Encoding": accept})
        with urllib.request.urlopen(req, timeout=10) as r:
            body, kind, got = r.read(), r.headers.get("Content-Type"), r.headers.get("Content-Encoding")
        ok = kind == "application/wasm" and got == encoding
        if ok and got == "gzip":
            ok = gzip.decompress(body) == wasm
        if ok and got is None:
            ok = body == wasm
        check(ok, "app: vozi.wasm asked with Accept-Encoding %s comes as %s, %s, %d bytes" % (accept, kind, got, len(body)))


def seed(d, url, items):
    """Saved progress put in before the game starts: the page's origin with no game running first."""
    d.get(url + "settings.json")
    d.execute_script("localStorage.clear(); for (const [k, v] of arguments[0]) localStorage.setItem('vozi.' + k, v);",
                     list(items.items()))


def app(url, web, shots):
    manifest_files(web)
    served_as_deployed(url, web)
    profile = tempfile.mkdtemp(prefix="vozi-web-test-")
    d = open_browser(profile)
    try:
        set_viewport(d, 390, 844, 3, True)
        d.get(url)
        check(wait_first_frame(d) > 0, "app: the page draws")
        errors = d.execute_cdp_cmd("Page.getInstallabilityErrors", {}).get("installabilityErrors")
        check(errors == [], "app: Chromium finds nothing against installing the page %s" % errors)
        size = d.execute_script("const c = document.getElementById('canvas'); return [c.width, c.height]")
        check(size == [1170, 2532], "app: the drawing buffer follows a pixel ratio of 3 (%s)" % size)

        # The stage-select screen's counters at the top edge too.
        seed(d, url, {"lastScene": "i:1", "levelNum": "i:2", "hasClickRaffleBtn": "i:1", "startNum": "i:-1"})
        d.get(url)
        check(wait_first_frame(d) > 0 and wait_for(lambda: scene(d).get("scene") == 1), "app: the stage-select screen is up")
        time.sleep(1.0)
        shot = screenshot(d, os.path.join(shots, "web-phone-stage-select.png") if shots else None)
        # The counter's box is a lighter blue than the bar it stands on.
        top = bar_top(d, shot, "EnergyView", lambda c: 45 <= c[0] <= 75 and c[2] - c[0] >= 15)
        check(top is not None and top <= 0.04 * 844,
              "app: the stage-select counters start in the top 4 %% of the screen (%s px of 844)" % top)

        turn = "return getComputedStyle(document.getElementById('turn')).display"
        check(d.execute_script(turn) == "none", "app: no hint to turn an upright phone")
        set_viewport(d, 844, 390, 3, True)
        time.sleep(0.3)
        check(d.execute_script(turn) != "none", "app: a phone held sideways is asked to turn")
        if shots:
            screenshot(d, os.path.join(shots, "web-phone-landscape.png"))
        set_viewport(d, 390, 844, 3, True)
        time.sleep(0.3)

        # The browser's back button is the game's back key, and the page stays.
        d.get_log("browser")
        touch(d, 360, 640)  # a tap arms the back button
        time.sleep(0.3)
        before = d.execute_script("return history.length")
        d.back()
        log = wait_for(lambda: [e["message"] for e in d.get_log("browser") if "moved to the background" in e["message"]], 3)
        check(log, "app: the back button reaches the stage-select screen as its back key (%s)" % log)
        check(d.current_url == url and scene(d).get("scene") == 1,
              "app: the page stays after the back button (%s, history %d)" % (d.current_url, before))
        errors = console_errors(d)
        check(not errors, "app: no console errors %s" % errors)
    finally:
        d.quit()
        shutil.rmtree(profile, ignore_errors=True)


def notch(url, shots):
    """A phone with a notch and a gesture bar (DevTools' safe-area override): the top bar stands below
    the notch; the screen is kept awake while the ball rolls, let go while the page is hidden and
    taken again when it is back."""
    profile = tempfile.mkdtemp(prefix="vozi-web-test-")
    d = open_browser(profile)
    try:
        set_viewport(d, 390, 844, 2, True)
        d.execute_cdp_cmd("Emulation.setSafeAreaInsetsOverride", {"insets": {"top": 47, "bottom": 34, "left": 0, "right": 0}})
        d.get(url)
        check(wait_first_frame(d) > 0, "notch: the page draws")
        time.sleep(0.5)
        check(close_covers(d, touch), "notch: the tutorial card closes with a tap")
        time.sleep(0.8)
        shot = screenshot(d, os.path.join(shots, "web-phone-notch.png") if shots else None)
        top = bar_top(d, shot, "backBtn")
        check(top is not None and 47 <= top <= 47 + 0.04 * (844 - 47 - 34),
              "notch: the top bar starts below the 47 px notch, in the top 4 %% of the rest (%s px)" % top)
        check(d.execute_script("return !voziAwake.want && !voziAwake.lock"), "notch: no wake lock before the run")
        touch(d, *(d.execute_script("return Module.voziClickSpot('startBtn')") or START_CONTROL))
        check(wait_for(lambda: d.execute_script("return !!(voziAwake.lock && !voziAwake.lock.released)"), 5),
              "notch: the screen is kept awake while the ball rolls")
        d.execute_script("window.voziTestLock = voziAwake.lock")
        page = d.current_window_handle
        d.switch_to.new_window("tab")
        time.sleep(1)
        d.close()
        d.switch_to.window(page)
        check(d.execute_script("return voziTestLock.released"), "notch: the wake lock is let go while the page is hidden")
        check(wait_for(lambda: d.execute_script("return !!(voziAwake.lock && voziAwake.lock !== voziTestLock)"), 5),
              "notch: and taken again when it is back")
        errors = touch_errors(d)
        check(not errors, "notch: no console errors %s" % errors)
    finally:
        d.quit()
        shutil.rmtree(profile, ignore_errors=True)


def caches(d):
    """The page's offline copies of builds: cache name -> the paths it keeps (the worker's record of
    which page runs which build left out)."""
    return d.execute_script("""return (async () => {
        const out = {};
        for (const name of await caches.keys())
            if (name !== 'vozi-clients')
                out[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
        return out; })()""")


def worker_ready(d, timeout=30):
    """Waits for the offline worker to be in charge of the page's origin with its copy made."""
    return wait_for(lambda: d.execute_script(
        "return navigator.serviceWorker && navigator.serviceWorker.getRegistration().then("
        "(r) => !!(r && r.active && r.active.state === 'activated'))"), timeout)


def build_of(web):
    with open(os.path.join(web, "sw.js")) as f:
        return re.search(r'"version": "([0-9a-f]+)"', f.read()).group(1)


def files_of(web):
    """The files of the build in WEB_DIR, as its worker lists them."""
    with open(os.path.join(web, "sw.js")) as f:
        return set(json.loads(re.search(r"const BUILD = (\{.*?\n\});", f.read(), re.S).group(1))["files"])


def offline(web):
    server = serve(web)
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="vozi-web-test-")
    d = open_browser(profile)
    running = True
    try:
        set_viewport(d, 390, 844, 2, True)
        d.get(url)
        ms = wait_first_frame(d)
        check(ms > 0, "offline: the first visit draws (first frame %.0f ms after load)" % ms)
        check(worker_ready(d), "offline: the offline worker is in charge after the first visit")
        version = build_of(web)
        kept = caches(d)
        wanted = files_of(web)
        check(list(kept) == ["vozi-" + version] and set(wanted) <= set(kept["vozi-" + version]),
              "offline: one copy, of build %s, holding every file of it (%d of %d)"
              % (version, len(set(wanted) & set(kept.get("vozi-" + version, []))), len(wanted)))
        check(set(kept.get("vozi-" + version, [])) <= set(wanted) | {"settings.json"},
              "offline: the copy holds nothing but the build's files and the settings %s" % kept)
        stop(server)
        running = False
        d.execute_cdp_cmd("Network.enable", {})
        d.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        d.get_log("browser")
        d.refresh()
        ms = wait_first_frame(d)
        check(ms > 0, "offline: with the server stopped and no HTTP cache the reload draws the game (first frame %.0f ms after "
              "load)" % ms)
        time.sleep(0.5)
        check(close_covers(d, touch), "offline: the tutorial card closes with a tap")
        time.sleep(0.6)
        start = d.execute_script("return Module.voziClickSpot('startBtn')")
        touch(d, *(start or START_CONTROL))
        check(wait_for(lambda: saved(d, "energyNum") == "i:8"), "offline: a tap on the start control starts the run")
        a = find(scene(d), tag="Vozi")["position"]
        time.sleep(0.5)
        b = find(scene(d), tag="Vozi")["position"]
        check(b[2] - a[2] > 0.3, "offline: the ball rolls (%s -> %s)" % (a, b))
        check(d.execute_script("return Object.keys(Module.vozi.buffers).length") >= 14,
              "offline: every sound comes from the copy and decodes")
        errors = [e for e in touch_errors(d) if "ERR_CONNECTION_REFUSED" not in e]
        check(not errors, "offline: no console errors but the stopped server's %s" % errors)
    finally:
        d.quit()
        if running:
            stop(server)
        shutil.rmtree(profile, ignore_errors=True)


def update(web):
    """Build 1 served and visited; then build 2 deployed in two steps. Build 2 differs from build 1 in
    its page and its script, each marked so that the page shows which build each came from."""
    work = tempfile.mkdtemp(prefix="vozi-web-update-")
    served, staged = os.path.join(work, "served"), os.path.join(work, "staged")
    shutil.copytree(web, served)
    shutil.copytree(web, staged)
    with open(os.path.join(staged, "index.html")) as f:
        page = f.read()
    with open(os.path.join(staged, "index.html"), "w") as f:
        f.write(page.replace("<title>", '<meta name="vozi-test-build" content="2">\n<title>', 1))
    with open(os.path.join(staged, "vozi.js"), "a") as f:
        f.write("\nwindow.voziTestBuild = 2;\n")
    for name in os.listdir(staged):
        if name.endswith((".gz", ".br")):
            os.remove(os.path.join(staged, name))
    subprocess.run([sys.executable, MAKE_SW, staged], check=True, capture_output=True)
    v1, v2 = build_of(served), build_of(staged)
    server = serve(served)
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="vozi-web-test-")
    d = open_browser(profile)
    page_build = "return [document.querySelector('meta[name=vozi-test-build]') ? 2 : 1, window.voziTestBuild || 1]"
    refresh = "return navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => true, (e) => String(e))"
    # The script the running page gets when it asks for it again now, as it asks for its sounds.
    script_now = "return fetch('vozi.js').then((r) => r.text()).then((t) => t.includes('voziTestBuild') ? 2 : 1)"
    try:
        set_viewport(d, 540, 960, 1, False)
        d.get(url)
        check(wait_first_frame(d) > 0 and worker_ready(d), "update: build 1 is visited and kept")
        d.refresh()
        check(wait_first_frame(d) > 0 and d.execute_script(page_build) == [1, 1], "update: build 1 runs")

        # Half a deployment: build 2's worker on the server, build 1's page and script still there.
        shutil.copy(os.path.join(staged, "sw.js"), os.path.join(served, "sw.js"))
        for name in ("sw.js.gz", "sw.js.br"):
            if os.path.exists(os.path.join(served, name)):
                os.remove(os.path.join(served, name))
        d.execute_script(refresh)
        time.sleep(1.0)
        check(list(caches(d)) == ["vozi-" + v1],
              "update: a server half way through deploying build 2 leaves build 1 alone (%s)" % list(caches(d)))
        d.refresh()
        check(wait_first_frame(d) > 0 and d.execute_script(page_build) == [1, 1],
              "update: the next start still runs build 1, page and script")

        # The rest of build 2: fetched whole beside build 1, which goes on running this visit.
        for name in ("index.html", "vozi.js"):
            shutil.copy(os.path.join(staged, name), os.path.join(served, name))
        d.execute_script(refresh)
        wanted = files_of(staged)
        wait_for(lambda: wanted <= set(caches(d).get("vozi-" + v2, [])), 20)
        kept = caches(d)
        check(sorted(kept) == sorted(["vozi-" + v1, "vozi-" + v2]) and wanted <= set(kept["vozi-" + v2]),
              "update: build 2 is fetched whole beside build 1 (%s)" % {k: len(v) for k, v in kept.items()})
        check(wait_for(lambda: d.execute_script(
            "return navigator.serviceWorker.controller && navigator.serviceWorker.controller.scriptURL && "
            "navigator.serviceWorker.getRegistration().then((r) => !r.waiting && !r.installing)"), 10),
            "update: build 2's worker is in charge")
        check(d.execute_script(page_build) == [1, 1] and d.execute_script(script_now) == 1,
              "update: the running page stays build 1 and is still served build 1's files")

        # The next start runs build 2, and build 1's copy goes once no page runs it.
        d.refresh()
        check(wait_first_frame(d) > 0 and d.execute_script(page_build) == [2, 2] and d.execute_script(script_now) == 2,
              "update: the next start runs build 2, page and script (%s)" % d.execute_script(page_build))
        check(wait_for(lambda: list(caches(d)) == ["vozi-" + v2], 10),
              "update: only build 2's copy is left (%s)" % list(caches(d)))
        errors = console_errors(d)
        check(not errors, "update: no console errors %s" % errors)
    finally:
        d.quit()
        stop(server)
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


# ---- the raffle's winner service ---------------------------------------------------------------------

WINNER = 1234567  # the service's forced winner of every ended draw
PATH = "/dev/free_gift/ruzivo_get_winner"


def make_certificate(work):
    """A self-signed certificate for 127.0.0.1 and the base64 SHA-256 of its public key, the one key
    the browser is told to accept."""
    cert, key = os.path.join(work, "cert.pem"), os.path.join(work, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    pub = subprocess.run(["openssl", "x509", "-in", cert, "-pubkey", "-noout"], check=True,
                         capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=pub, check=True,
                         capture_output=True).stdout
    return cert, key, base64.b64encode(hashlib.sha256(der).digest()).decode()


class WinnerService:
    """Our own service as a child process on 127.0.0.1 and a port of its choosing, stopped with SIGTERM."""

    def __init__(self, binary, work, name, cert, key, extra):
        self.port_file = os.path.join(work, name + ".port")
        self.log_file = os.path.join(work, name + ".log")
        secret = os.path.join(work, name + ".secret")
        with open(secret, "w") as f:
            f.write("a-page-test-secret-of-some-length\n")
        with open(self.log_file, "w") as log:
            self.proc = subprocess.Popen([binary, "--port", "0", "--port-file", self.port_file, "--cert", cert,
                                          "--key", key, "--secret-file", secret, "--winner", str(WINNER), *extra],
                                         stdout=subprocess.DEVNULL, stderr=log)
        port = wait_for(lambda: os.path.exists(self.port_file) and open(self.port_file).read().strip(), 10)
        self.url = "https://127.0.0.1:%s" % port if port else None

    def stop(self):
        self.proc.terminate()
        try:
            return self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return self.proc.wait()

    def log(self):
        with open(self.log_file) as f:
            return f.read()


class FaultyHandler(http.server.BaseHTTPRequestHandler):
    """A service gone wrong, for the failure paths: allows every page, then under /slow never answers,
    and otherwise answers an hourly request with a body over 64 KiB and a daily one with HTTP 500."""
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        form = self.rfile.read(int(self.headers.get("Content-Length", 0))).decode()
        if self.path.startswith("/slow"):
            self.server.released.wait(20)
            return
        status, body = (200, b'{"status":"ok","winner_id":%d,"type":"hour","pad":"' % WINNER + b"x" * 65536 + b'"}') \
            if "type=hour" in form else (500, b'{"status":"error"}')
        self.send_response(status)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def faulty_service(cert, key):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), FaultyHandler)
    server.daemon_threads = True
    server.released = threading.Event()
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def seed_draws(d):
    """A player who entered the draw of the hour before and of the day before, past the welcome draw and
    the raffle's introduction; the dates in the browser's local time, as the game's clock reads it."""
    d.execute_script("""
        const two = (n) => String(n).padStart(2, "0");
        const day = (t) => t.getFullYear() + "-" + two(t.getMonth() + 1) + "-" + two(t.getDate());
        const hourAgo = new Date(Date.now() - 3600e3), dayAgo = new Date(Date.now() - 86400e3);
        const put = (k, v) => localStorage.setItem("vozi." + k, v);
        put("levelNum", "i:2"); put("MyRaffleId", "i:5163842"); put("WinnerId_newUser", "i:5163842");
        put("hasClickRaffleBtn", "i:1"); put("ticketsNum", "i:3");
        put("lastEntriesNum_hour", "i:1"); put("lastAttendTimeStr_hour", "s:" + day(hourAgo) + ":" + two(hourAgo.getHours()));
        put("lastEntriesNum_day", "i:1"); put("lastAttendTimeStr_day", "s:" + day(dayAgo));""")


def click_named(d, name):
    spot = wait_for(lambda: d.execute_script("return Module.voziClickSpot(arguments[0])", name), 5)
    if not check(spot is not None, "winner: the button %s is up" % name):
        return False
    click(d, *spot)
    return True


def reveal(d, server, url, settings, kinds, keep=None):
    """One visit with these deployment settings: the raffle opened and each kind's draw revealed; the
    texts shown once the results are in, and the console's lines."""
    server.settings = settings
    d.get(url + "settings.json")  # the page's origin with no game running, to seed its storage
    d.execute_script("localStorage.clear()")
    seed_draws(d)
    d.get(url)
    if not check(wait_first_frame(d) > 0, "winner: the page draws"):
        return {}, []
    time.sleep(0.5)
    close_covers(d, click)
    if not click_named(d, "RaffleBtn"):
        return {}, []
    time.sleep(0.6)
    for kind in kinds:
        if not click_named(d, "ItemViewBtn_" + kind):
            return {}, []
        time.sleep(0.2)
    # The result shows 4 s after the reveal, whatever the network did.
    def shown(kind):
        t = (find(scene(d), "RaffleWinnerTxt_" + kind) or {}).get("text")
        return t if t in ("Winner ID:  %d" % WINNER, "Internet error") else None
    wait_for(lambda: all(shown(k) for k in kinds), 8)
    texts = {k: (find(scene(d), "RaffleWinnerTxt_" + k) or {}).get("text") for k in kinds}
    if keep:
        screenshot(d, keep)
    return texts, d.get_log("browser")


def winner(url, server, binary, shots):
    if not check(os.access(binary, os.X_OK), "winner: the service is built (%s)" % binary):
        return
    work = tempfile.mkdtemp(prefix="vozi-web-winner-")
    profile = tempfile.mkdtemp(prefix="vozi-web-test-")
    services, faulty, d = [], None, None
    page_origin = url.rstrip("/")
    try:
        cert, key, spki = make_certificate(work)
        allowing = WinnerService(binary, work, "allowing", cert, key, ["--allow-origin", page_origin])
        services.append(allowing)
        default = WinnerService(binary, work, "default", cert, key, [])
        services.append(default)
        if not check(allowing.url and default.url, "winner: both services listen"):
            return
        faulty = faulty_service(cert, key)
        faulty_url = "https://127.0.0.1:%d" % faulty.server_address[1]
        # The browser accepts the test's certificate by its key, and no other untrusted one.
        d = open_browser(profile, ["--ignore-certificate-errors-spki-list=" + spki])
        set_viewport(d, 540, 960, 1, False)

        texts, log = reveal(d, server, url, {"winnerServiceHost": allowing.url}, ["hour"],
                            os.path.join(shots, "web-raffle-winner.png") if shots else None)
        check(texts.get("hour") == "Winner ID:  %d" % WINNER,
              "winner: the hourly reveal shows the service's winner (%s)" % texts.get("hour"))
        check(saved(d, "WinnerId_hour") == "i:%d" % WINNER,
              "winner: the winner is stored (%s)" % saved(d, "WinnerId_hour"))
        errors = [e["message"] for e in log if e["level"] == "SEVERE"]
        check(not errors, "winner: no console errors %s" % errors)
        answered = " from %s date=" % page_origin in allowing.log()
        check(answered, "winner: the service answered the page's origin" + ("" if answered else ":\n" + allowing.log()))

        cases = [
            ("a service that allows no page", {"winnerServiceHost": default.url}, ["hour"],
             ["Request to %s%s failed" % (default.url, PATH)]),
            ("a reply too long and an HTTP error status", {"winnerServiceHost": faulty_url}, ["hour", "day"],
             ["Reply body larger than 65536 bytes", "HTTP status 500"]),
            ("a service that never answers", {"winnerServiceHost": faulty_url + "/slow",
                                              "winnerServiceTimeoutSeconds": "1"}, ["hour"],
             ["Request timed out after 1000 ms"]),
        ]
        for what, settings, kinds, lines in cases:
            texts, log = reveal(d, server, url, settings, kinds)
            for kind in kinds:
                check(texts.get(kind) == "Internet error",
                      "winner: %s: the %s reveal shows the failure text (%s)" % (what, kind, texts.get(kind)))
                check(saved(d, "WinnerId_" + kind) in (None, "i:-1"),
                      "winner: %s: nothing stored for %s (%s)" % (what, kind, saved(d, "WinnerId_" + kind)))
            messages = "\n".join(e["message"] for e in log)
            for line in lines:
                check(line in messages, "winner: %s: the log says \"%s\"" % (what, line))
        refused = "(not an allowed origin)" in default.log()
        check(refused, "winner: the service by default hands no page its reply" + ("" if refused else ":\n" + default.log()))
    finally:
        if d:
            d.quit()
        if faulty:
            faulty.released.set()
            faulty.shutdown()
            faulty.server_close()
        for svc in services:
            check(svc.stop() == 0, "winner: the service stops cleanly")
        server.settings = None
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


def two_tabs(url):
    """One tab plays; a second says the game is open elsewhere until it is told to play there."""
    profile = tempfile.mkdtemp(prefix="vozi-web-test-")
    d = open_browser(profile)
    try:
        d.get(url)
        check(wait_first_frame(d) > 0, "tabs: the first tab plays")
        first = d.current_window_handle
        d.switch_to.new_window("tab")
        d.get(url)
        time.sleep(3)
        shown = d.execute_script("return !document.getElementById('elsewhere').hidden")
        check(shown, "tabs: the second tab says the game is open in another tab")
        check(d.execute_script("return getComputedStyle(document.getElementById('loading')).display") == "none",
              "tabs: the second tab does not say it is loading")
        check(not d.execute_script("return !!(window.Module && Module.voziFirstFrameMs)"),
              "tabs: the second tab does not start the game")
        d.find_element(By.ID, "playHere").click()
        check(wait_first_frame(d) > 0, "tabs: 'Play here' starts the game in the second tab")
        check(d.execute_script("return document.getElementById('elsewhere').hidden"),
              "tabs: the second tab's notice is gone")
        d.switch_to.window(first)
        check(wait_for(lambda: d.execute_script(
            "return !document.getElementById('elsewhere').hidden && !(window.Module && Module.voziFirstFrameMs)"),
            timeout=20), "tabs: the first tab stops and says the game is open in another tab")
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
    only = None
    if "--only" in args:
        i = args.index("--only")
        only = args[i + 1].split(",")
        del args[i:i + 2]
    root = ROOT
    service = os.path.join(root, "build", "release", "tools", "vozi-winner-service", "vozi-winner-service")
    if "--service" in args:
        i = args.index("--service")
        service = args[i + 1]
        del args[i:i + 2]
    web = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "web")
    if not os.path.isfile(os.path.join(web, "vozi.wasm")):
        print("page_test: no page in %s; build it with scripts/web.sh --build-only" % web)
        return 1
    server = serve(web)
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    parts = [("desktop", lambda: desktop(url, shots)), ("phone", lambda: phone(url, shots)),
             ("two_tabs", lambda: two_tabs(url)), ("app", lambda: app(url, web, shots)),
             ("notch", lambda: notch(url, shots)), ("offline", lambda: offline(web)), ("update", lambda: update(web)),
             ("winner", lambda: winner(url, server, service, shots))]
    try:
        for name, run in parts:
            if only is None or name in only:
                run()
    finally:
        stop(server)
    print("page_test: %s" % ("all checks passed" if not failures else "%d failed" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
