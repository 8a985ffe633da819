#!/usr/bin/python3
"""The web page in headless Chromium, compared with the native program.

Serves the page's folder on 127.0.0.1, opens it in headless Chromium through chromedriver (its
HTTP protocol needs nothing beyond Python's own library) with bare=1, a clock and a key script,
and compares the page's screenshot pixel for pixel with the native program's headless PNG of
the same clock and script. Captures the page saves are read from the browser's downloads and
compared byte for byte with the native program's files. Keys typed into the page go through
the browser's own input events; so do the mouse's and fingers' drags and taps, whose keys
tests/window/mouse_keys.py finds by its own search. Then the page as people open it: its size
at 1920 x 1080 and on a 390 x 844 touch screen (shrunk there, compared with a box filter
computed here), its keys panel and title, the on-page keys, a new start after the program
ends, the manifest and a visit with the server gone (the service worker's copy).

usage: page_test.py NATIVE_BINARY PAGE_FOLDER [OUTPUT_FOLDER]
"""
import base64
import functools
import http.server
import io
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request
import zlib

from PIL import Image

WAIT_SECONDS = 300  # the longest a case may take to reach its key wait

# name, size, clock, keys, files the run saves
CASES = [
    ("menu", "640x480", 0, "", []),
    ("show", "640x480", 1000, "1", []),
    ("show-p", "640x480", 1000, "1p", []),
    ("show-stopped", "640x480", 42, "1<after 700><Space>p", []),
    ("mandel", "640x480", 0, "2", []),
    ("cosh", "640x480", 0, "3", []),
    ("mandel-zoom", "640x480", 0, "2<PgDn><PgDn><PgDn><PgDn><Left><Up><Enter> ", []),
    ("show-capture", "640x480", 1000, "1p<Tab>pic<Enter>", ["pic.pcx"]),
    ("small-show", "400x320", 5, "1p", []),
    ("cosh-1080", "1920x1080", 0, "3<PgDn><PgDn><PgDn><Enter> ", []),
]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """Headless Chromium driven through chromedriver's HTTP protocol."""

    def __init__(self, downloads):
        self.port = free_port()
        self.driver = subprocess.Popen(
            ["chromedriver", f"--port={self.port}", "--allowed-ips=127.0.0.1"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.base = f"http://127.0.0.1:{self.port}"
        for _ in range(100):
            try:
                self.call("GET", "/status")
                break
            except OSError:
                time.sleep(0.1)
        args = ["--headless=new", "--window-size=640,480", "--force-device-scale-factor=1",
                "--disable-gpu", "--hide-scrollbars", "--mute-audio", "--no-first-run",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        caps = {"capabilities": {"alwaysMatch": {"browserName": "chrome", "goog:chromeOptions": {
            "binary": shutil.which("chromium") or "/usr/bin/chromium", "args": args,
            "prefs": {"download.default_directory": downloads,
                      "download.prompt_for_download": False,
                      "profile.default_content_setting_values.automatic_downloads": 1}}}}}
        self.session = self.call("POST", "/session", caps)["sessionId"]
        self.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=WAIT_SECONDS) as reply:
            return json.loads(reply.read()).get("value")

    def s(self, method, path, body=None):
        return self.call(method, f"/session/{self.session}{path}", body)

    def cdp(self, cmd, params):
        return self.s("POST", "/goog/cdp/execute", {"cmd": cmd, "params": params})

    def open(self, url, size, touch=False):
        w, h = (int(v) for v in size.split("x"))
        # The page's viewport exactly the screen's size, one device pixel per CSS pixel.
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": w, "height": h, "deviceScaleFactor": 1, "mobile": touch})
        self.cdp("Emulation.setTouchEmulationEnabled",
                 {"enabled": touch, "maxTouchPoints": 5 if touch else 1})
        self.s("POST", "/url", {"url": url})

    def drag(self, points, kind="mouse"):
        """Presses at the first point (CSS pixels of the viewport), moves through the others and
        lifts at the last: a mouse's left button or a finger."""
        x, y = points[0]
        actions = [{"type": "pointerMove", "x": x, "y": y, "duration": 0},
                   {"type": "pointerDown", "button": 0}]
        for x, y in points[1:]:
            actions.append({"type": "pointerMove", "x": x, "y": y, "duration": 50})
        actions.append({"type": "pointerUp", "button": 0})
        self.s("POST", "/actions", {"actions": [{"type": "pointer", "id": kind,
                                                 "parameters": {"pointerType": kind},
                                                 "actions": actions}]})
        self.s("DELETE", "/actions")

    def pinch(self, centre, start, end):
        """Two fingers on either side of `centre` (across), from `start` to `end` pixels apart."""
        cx, cy = centre
        sources = []
        for side, name in [(-1, "finger1"), (1, "finger2")]:
            sources.append({"type": "pointer", "id": name, "parameters": {"pointerType": "touch"},
                            "actions": [
                                {"type": "pointerMove", "x": cx + side * start // 2, "y": cy,
                                 "duration": 0},
                                {"type": "pointerDown", "button": 0},
                                {"type": "pointerMove", "x": cx + side * end // 2, "y": cy,
                                 "duration": 200},
                                {"type": "pointerUp", "button": 0}]})
        self.s("POST", "/actions", {"actions": sources})
        self.s("DELETE", "/actions")

    def wheel(self, x, y, delta_y):
        self.s("POST", "/actions", {"actions": [{"type": "wheel", "id": "wheel", "actions": [
            {"type": "scroll", "x": x, "y": y, "deltaX": 0, "deltaY": delta_y, "duration": 0}]}]})

    def send_keys(self, selector, text):
        found = self.s("POST", "/element", {"using": "css selector", "value": selector})
        self.s("POST", f"/element/{list(found.values())[0]}/value", {"text": text})

    def click(self, selector):
        found = self.s("POST", "/element", {"using": "css selector", "value": selector})
        self.s("POST", f"/element/{list(found.values())[0]}/click", {})

    def waits(self):
        return self.js("return Module.vfWaits || 0")

    def js(self, script):
        return self.s("POST", "/execute/sync", {"script": script, "args": []})

    def screenshot(self):
        return Image.open(io.BytesIO(base64.b64decode(self.s("GET", "/screenshot"))))

    def type(self, keys):
        """Presses and releases each WebDriver key value in turn."""
        actions = []
        for k in keys:
            actions += [{"type": "keyDown", "value": k}, {"type": "keyUp", "value": k}]
        self.s("POST", "/actions", {"actions": [{"type": "key", "id": "keys", "actions": actions}]})

    def wait_for_key_wait(self, waits_before=0):
        """Waits until the program waits for a key (for the waits_before+1-th time or later)."""
        deadline = time.time() + WAIT_SECONDS
        while time.time() < deadline:
            state = self.js("return typeof Module === 'undefined' ? null :"
                            " [Module.vfState, Module.vfWaits || 0, Module.vfLoadMs || 0,"
                            "  Module.vfWaitStart || 0]")
            if state and state[0] == "ended":
                raise RuntimeError("the program ended instead of waiting for a key")
            if state and state[0] == "waiting" and state[1] > waits_before:
                return state
            time.sleep(0.05)
        raise RuntimeError("no key wait within %d s" % WAIT_SECONDS)

    def close(self):
        try:
            self.s("DELETE", "")
        finally:
            self.driver.terminate()
            self.driver.wait()


def native(binary, folder, size, clock, keys):
    """The native headless PNG of a run, and the folder its files were saved in."""
    os.makedirs(folder, exist_ok=True)
    subprocess.run([binary, "--headless", "--size", size, "--clock", str(clock), "--keys", keys,
                    "--screenshot", "screen.png"], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(folder, "screen.png")


def same_pixels(shot, reference_png, size, out, name):
    w, h = (int(v) for v in size.split("x"))
    page = shot.convert("RGB").crop((0, 0, w, h))
    ref = Image.open(reference_png).convert("RGB")
    if page.size == ref.size and page.tobytes() == ref.tobytes():
        return True
    page.save(os.path.join(out, name + "-page.png"))
    shutil.copy(reference_png, os.path.join(out, name + "-native.png"))
    a, b = page.tobytes(), ref.tobytes()
    diff = sum(1 for i in range(0, min(len(a), len(b)), 3) if a[i:i + 3] != b[i:i + 3])
    print(f"FAIL {name}: {diff} pixels differ (page and native PNGs in {out})")
    return False


def downloaded(folder, name, seconds=30):
    path = os.path.join(folder, name)
    deadline = time.time() + seconds
    while time.time() < deadline:
        if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
            time.sleep(0.2)  # the browser may still be renaming it into place
            return path
        time.sleep(0.1)
    return None


def wait_for_download(folder, stem, seconds=120):
    """The path of the first download named STEM-YYYYMMDD-HHMMSS.png (or -N.png after it)."""
    pattern = re.compile(re.escape(stem) + r"-\d{8}-\d{6}(-\d+)?\.png")
    deadline = time.time() + seconds
    while time.time() < deadline:
        names = [f for f in os.listdir(folder) if pattern.fullmatch(f)]
        if names:
            return downloaded(folder, names[0])
        time.sleep(0.1)
    return None


MOUSE_KEYS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window",
                          "mouse_keys.py")


def drag_keys(x0, y0, x1, y1, maxcol=639, maxrow=459):
    """The keys a drag between two screen points types, and the box they give
    (tests/window/mouse_keys.py, a search of its own)."""
    lines = subprocess.run([sys.executable, MOUSE_KEYS, str(maxcol), str(maxrow), str(x0),
                            str(y0), str(x1), str(y1)], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    return lines[0], [int(v) for v in lines[1].split()]


def box_filter(png, out_w, out_h):
    """The screen shrunk to out_w x out_h: each shown pixel the rounded average of the screen
    pixels it covers (columns x * w // out_w up to (x + 1) * w // out_w, at least one)."""
    img = Image.open(png).convert("RGB")
    w, h = img.size
    px = img.load()
    spans = lambda n, out, size: [(x * size // out, max(x * size // out + 1, (x + 1) * size // out))
                                  for x in range(out)]
    cols, rows = spans(0, out_w, w), spans(0, out_h, h)
    result = Image.new("RGB", (out_w, out_h))
    put = result.load()
    for y, (top, bottom) in enumerate(rows):
        for x, (left, right) in enumerate(cols):
            total = (right - left) * (bottom - top)
            sums = [0, 0, 0]
            for r in range(top, bottom):
                for c in range(left, right):
                    for i, v in enumerate(px[c, r]):
                        sums[i] += v
            put[x, y] = tuple((v + total // 2) // total for v in sums)
    return result


def canvas_rect(browser):
    return browser.js("var r = document.getElementById('screen').getBoundingClientRect();"
                      " return [r.left, r.top, r.width, r.height]")


def client_point(rect, x, y, screen=(640, 480)):
    """A viewport point (whole CSS pixels) at or next to the screen pixel (x, y) of a canvas at
    rect."""
    left, top, width, height = rect
    cx = int(left + (x + 0.5) * width / screen[0])
    cy = int(top + (y + 0.5) * height / screen[1])
    return cx, cy


def fits(browser):
    """The canvas's pixels, its size on the page and what the stage's room asks for: the largest
    whole factor of 640 x 480 that fits, or, where 1x does not, the screen's shape shrunk to
    the room's width or height (whole pixels, rounded down)."""
    cw, ch, css_w, css_h, w, h = browser.js(
        "var c = document.getElementById('screen'), s = document.getElementById('stage');"
        " return [c.width, c.height, c.clientWidth, c.clientHeight, s.clientWidth, s.clientHeight]")
    if w >= 640 and h >= 480:
        f = min(w // 640, h // 480)
        want = (640, 480, 640 * f, 480 * f)
    elif w * 480 <= h * 640:
        want = (w, w * 480 // 640, w, w * 480 // 640)
    else:
        want = (h * 640 // 480, h, h * 640 // 480, h)
    return (cw, ch, css_w, css_h), want


def check_refit(browser, sizes):
    """The viewport changes size (a window resized, a phone turned) without a reload: the
    screen is placed again."""
    ok = True
    for size, touch in sizes:
        w, h = (int(v) for v in size.split("x"))
        browser.cdp("Emulation.setDeviceMetricsOverride",
                    {"width": w, "height": h, "deviceScaleFactor": 1, "mobile": touch})
        deadline = time.time() + 10
        got, want = fits(browser)
        while got != want and time.time() < deadline:
            time.sleep(0.1)
            got, want = fits(browser)
        if got != want:
            print(f"FAIL sizes: at {size} the canvas and its size are {got}, want {want}")
            ok = False
    return ok


def check_sizes(browser, url, binary, work, out):
    """The page at 1920 x 1080: heading, keys panel, title, the screen at twice its size. On a
    390 x 844 touch screen: the touch keys, and the screen shrunk by the box filter to the
    stage's width."""
    ok = True
    browser.open(f"{url}?clock=0&keys=2", "1920x1080")
    browser.wait_for_key_wait()
    got = browser.js("var c = document.getElementById('screen');"
                     " return [c.clientWidth, c.clientHeight, document.title,"
                     " document.querySelector('h1').textContent,"
                     " document.getElementById('panel').textContent,"
                     " getComputedStyle(document.getElementById('strip')).display]")
    # The window's title for the place (the explorer, then what the title adds for its depth).
    got[2] = got[2][:len("vgafractals \u2014 Mandelbrot explorer")]
    want = [1280, 960, "vgafractals \u2014 Mandelbrot explorer", "vgafractals"]
    if got[:4] != want or "PgUp / PgDn" not in got[4] or got[5] != "none":
        print(f"FAIL sizes: at 1920x1080 {got[:4]} (want {want}), panel {got[4][:60]!r},"
              f" touch keys shown: {got[5] != 'none'}")
        ok = False
    # The panel follows the place: PgDn opens the zoom box.
    before = browser.waits()
    browser.type(["\ue00f"])  # PageDown
    browser.wait_for_key_wait(before)
    if "Zoom box" not in browser.js("return document.getElementById('panel').textContent"):
        print("FAIL sizes: the keys panel does not follow the zoom box")
        ok = False
    ok &= check_refit(browser, [("1280x720", False), ("700x500", False), ("1920x1080", False)])

    browser.open(f"{url}?clock=0&keys=3", "390x844", touch=True)
    browser.wait_for_key_wait()
    got = browser.js("var c = document.getElementById('screen'), s = document.getElementById('stage');"
                     " return [c.width, c.height, c.clientWidth, c.clientHeight, s.clientWidth,"
                     " s.clientHeight, getComputedStyle(document.getElementById('strip')).display]")
    cw, ch, css_w, css_h, stage_w, stage_h, strip = got
    # The screen's shape kept, as wide as the stage (or as high, where that is narrower).
    want_w = min(stage_w, stage_h * 640 // 480)
    want_h = want_w * 480 // 640 if want_w == stage_w else stage_h
    if (cw, ch) != (want_w, want_h) or (css_w, css_h) != (cw, ch) or strip == "none":
        print(f"FAIL sizes: at 390x844 the canvas is {cw}x{ch} shown {css_w}x{css_h}, want"
              f" {want_w}x{want_h} in a stage of {stage_w}x{stage_h}; touch keys {strip}")
        return False
    ref = native(binary, os.path.join(work, "phone", "native"), "640x480", 0, "3")
    want = box_filter(ref, cw, ch)
    if not check_refit(browser, [("844x390", True), ("390x844", True)]):
        ok = False
    left, top, _, _ = canvas_rect(browser)
    shot = browser.screenshot().convert("RGB")
    page = shot.crop((int(left), int(top), int(left) + cw, int(top) + ch))
    if page.tobytes() != want.tobytes():
        page.save(os.path.join(out, "phone-page.png"))
        want.save(os.path.join(out, "phone-want.png"))
        print(f"FAIL sizes: the shrunk screen is not the box filter of the native one (in {out})")
        ok = False
    return ok


def check_mouse(browser, url, binary, work, out):
    """A mouse drag over the Mandelbrot explorer's first view, a click inside the box (Enter)
    and a click after it (Space): the native screen of the keys they stand for."""
    browser.open(f"{url}?bare=1&clock=0&keys=2", "640x480")
    browser.wait_for_key_wait()
    keys, box = drag_keys(200, 150, 420, 310)
    before = browser.waits()
    browser.drag([(200, 150), (300, 220), (420, 310)])
    browser.wait_for_key_wait(before)
    ok = same_pixels(browser.screenshot(), native(binary, os.path.join(work, "drag", "box"),
                                                  "640x480", 0, "2" + keys), "640x480", out,
                     "mouse-drag")
    mid = ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
    for _ in range(2):  # Enter, then Space: the box's region drawn
        before = browser.waits()
        browser.drag([mid])
        browser.wait_for_key_wait(before)
    ok &= same_pixels(browser.screenshot(), native(binary, os.path.join(work, "drag", "zoom"),
                                                   "640x480", 0, "2" + keys + "<Enter> "),
                      "640x480", out, "mouse-zoom")
    # The wheel turned away from the user, a notch (100 pixels) at a time: PgDn each.
    for _ in range(2):
        before = browser.waits()
        browser.wheel(320, 240, -100)
        browser.wait_for_key_wait(before)
    ok &= same_pixels(browser.screenshot(), native(binary, os.path.join(work, "drag", "wheel"),
                                                   "640x480", 0,
                                                   "2" + keys + "<Enter> <PgDn><PgDn>"),
                      "640x480", out, "mouse-wheel")
    return ok


def saved_png(browser, downloads, selector):
    """Clicks an on-page button that saves a PNG; the file downloaded."""
    for name in os.listdir(downloads):
        os.remove(os.path.join(downloads, name))
    browser.click(selector)
    return wait_for_download(downloads, "vgafractals")


def check_touch(browser, url, binary, work, out, downloads):
    """On the phone: the on-screen keys 3 and PgDn; then a finger's drag over the shrunk
    screen and two taps (Enter, Space); each screen saved with the page's PNG button is the
    native one of the keys they stand for."""
    ok = True
    browser.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    browser.open(f"{url}?clock=0", "390x844", touch=True)
    state = browser.wait_for_key_wait()
    for key in ["3", "PageDown"]:
        browser.click(f"#strip button[data-key='{key}']")
        state = browser.wait_for_key_wait(state[1])
    got = saved_png(browser, downloads, "#png-button")
    ref = native(binary, os.path.join(work, "touch", "keys"), "640x480", 0, "3<PgDn>")
    if not got or open(got, "rb").read() != open(ref, "rb").read():
        print("FAIL touch: the on-screen keys 3, PgDn did not give the native screen")
        ok = False
    rect = canvas_rect(browser)
    # The finger's points in whole CSS pixels, and the screen pixels under them (a screen
    # pixel is narrower than a CSS pixel here).
    start, end = client_point(rect, 100, 80), client_point(rect, 300, 230)
    to_screen = lambda p: (int((p[0] - rect[0]) * 640 / rect[2]),
                           int((p[1] - rect[1]) * 480 / rect[3]))
    (x0, y0), (x1, y1) = to_screen(start), to_screen(end)
    # The box is open at (28, 6)-(611, 453) after the PgDn.
    lines = subprocess.run([sys.executable, MOUSE_KEYS, "639", "459", str(x0), str(y0), str(x1),
                            str(y1), "28", "6", "611", "453"], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    keys, box = lines[0], [int(v) for v in lines[1].split()]
    before = browser.waits()
    browser.drag([start, client_point(rect, 200, 150), end], "touch")
    browser.wait_for_key_wait(before)
    mid = client_point(rect, (box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
    for _ in range(2):
        before = browser.waits()
        browser.drag([mid], "touch")
        browser.wait_for_key_wait(before)
    got = saved_png(browser, downloads, "#png-button")
    ref = native(binary, os.path.join(work, "touch", "zoom"), "640x480", 0,
                 "3<PgDn>" + keys + "<Enter> ")
    if not got or open(got, "rb").read() != open(ref, "rb").read():
        print("FAIL touch: the finger's zoom did not give the native screen"
              f" of 3<PgDn>{keys}<Enter><Space>")
        ok = False
    return ok


def check_touch_more(browser, url, binary, work, out, downloads):
    """On the phone: two fingers spread from 60 to 300 pixels apart over the cosh explorer's
    first view, 5 times the distance, 1.25 to the power 7.2: seven notches, PgDn each. Then
    the show, the on-screen Tab, a name typed in the page's field: the capture the native
    program saves for the same keys. The Link button copies the address."""
    ok = True
    browser.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    browser.open(f"{url}?clock=0&keys=3", "390x844", touch=True)
    state = browser.wait_for_key_wait()
    left, top, width, height = canvas_rect(browser)
    browser.pinch((int(left + width / 2), int(top + height / 2)), 60, 300)
    browser.wait_for_key_wait(state[1])
    got = saved_png(browser, downloads, "#png-button")
    ref = native(binary, os.path.join(work, "pinch"), "640x480", 0, "3" + "<PgDn>" * 7)
    if not got or open(got, "rb").read() != open(ref, "rb").read():
        print("FAIL touch: the pinch did not give the native screen of seven PgDn")
        ok = False
    browser.js("window.copied = null; navigator.clipboard.writeText ="
               " function (t) { window.copied = t; return Promise.resolve(); }")
    browser.click("#link-button")
    if browser.js("return window.copied === location.href") is not True:
        print(f"FAIL touch: the Link button copied {browser.js('return window.copied')!r}")
        ok = False

    browser.open(f"{url}?clock=1000&keys=1", "390x844", touch=True)
    state = browser.wait_for_key_wait()
    browser.click("#strip button[data-key='Tab']")
    state = browser.wait_for_key_wait(state[1])
    browser.send_keys("#name", "pic")
    browser.click("#type-name")
    got = downloaded(downloads, "pic.pcx")
    native(binary, os.path.join(work, "named"), "640x480", 1000, "1<Tab>pic<Enter>")
    want = os.path.join(work, "named", "pic.pcx")
    if not got or open(got, "rb").read() != open(want, "rb").read():
        print("FAIL touch: the capture named in the page's field is "
              + ("missing" if not got else "not the native file"))
        ok = False
    return ok


def check_start_again(browser, url, binary, work, out):
    """Esc at the menu ends the program; the page's button starts it again, at the menu, and it
    runs as a fresh one does (3: the cosh explorer's first view)."""
    browser.open(f"{url}?bare=1&clock=0", "640x480")
    state = browser.wait_for_key_wait()
    browser.type(["\ue00c"])  # Esc
    deadline = time.time() + 30
    while browser.js("return Module.vfState") != "ended":
        if time.time() > deadline:
            print("FAIL start again: Esc at the menu did not end the program")
            return False
        time.sleep(0.05)
    browser.click("#start")
    state = browser.wait_for_key_wait(state[1])
    ok = same_pixels(browser.screenshot(), native(binary, os.path.join(work, "again", "menu"),
                                                  "640x480", 0, ""), "640x480", out, "again-menu")
    browser.type(["3"])
    browser.wait_for_key_wait(state[1])
    ok &= same_pixels(browser.screenshot(), native(binary, os.path.join(work, "again", "cosh"),
                                                   "640x480", 0, "3"), "640x480", out, "again-cosh")
    return ok


def address_keys(browser):
    """The stop the browser's entry names and the key script of its address."""
    href, stop = browser.js("return [location.href, history.state && history.state.stop]")
    query = urllib.parse.parse_qs(urllib.parse.urlparse(href).query)
    if query.get("v") != ["1"] or "keys" not in query:
        raise RuntimeError(f"the address {href} names no screen")
    return stop, query["keys"][0]


def native_of_script(binary, folder, script):
    """The native headless PNG of a key script file (as --keys @FILE reads it)."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "stop.keys"), "w") as f:
        f.write(script)
    subprocess.run([binary, "--headless", "--keys", "@stop.keys", "--screenshot", "screen.png"],
                   cwd=folder, check=True, stdout=subprocess.DEVNULL)
    return os.path.join(folder, "screen.png")


def wait_for_entry(browser, stop):
    deadline = time.time() + WAIT_SECONDS
    while browser.js("return history.state && history.state.stop") != stop:
        if time.time() > deadline:
            raise RuntimeError(f"no browser history entry for stop {stop}")
        time.sleep(0.05)


def check_history(browser, url, binary, work, out):
    """Each stop of the program is an entry of the browser's history whose address replays to
    it: the Mandelbrot view (stop 0), the box accepted (1), its region drawn (2). Back and
    Forward move the program between them; a reload, and Back after it (an entry of the earlier
    run, opened afresh), draw the same pixels as the native program given the address's keys."""
    browser.open(f"{url}?bare=1", "640x480")
    state = browser.wait_for_key_wait()
    for n, keys in enumerate([["2"], ["\ue00f", "\ue007"], [" "]]):  # PgDn, Enter
        browser.type(keys)
        state = browser.wait_for_key_wait(state[1])
        wait_for_entry(browser, n)
    ok = True
    shown = {}

    def same_as_address(name):
        stop, script = address_keys(browser)
        shown[stop] = script
        ref = native_of_script(binary, os.path.join(work, "history", name), script)
        return same_pixels(browser.screenshot(), ref, "640x480", out, "history-" + name)

    ok &= same_as_address("stop2")
    for name, move, stop in [("back", "/back", 1), ("forward", "/forward", 2)]:
        before = browser.waits()
        browser.s("POST", move, {})
        wait_for_entry(browser, stop)
        browser.wait_for_key_wait(before)
        ok &= same_as_address(name)
    if len(shown) != 2 or not shown[2].startswith(shown[1].rstrip()):
        print(f"FAIL history: the addresses of stops 1 and 2: {shown}")
        ok = False
    browser.s("POST", "/refresh", {})
    browser.wait_for_key_wait()
    ok &= same_as_address("reload")
    browser.s("POST", "/back", {})
    browser.wait_for_key_wait()
    ok &= same_as_address("back-after-reload")
    return ok


def check_packed_address(browser, url, binary, work, out):
    """An address whose keys are packed (raw deflate, base64url, as long addresses are): the
    native screen of the keys."""
    keys = "2" + "<PgDn>" * 6 + "<Left><Up>" * 3 + "<Enter> "
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(keys.encode()) + packer.flush()
    z = base64.urlsafe_b64encode(packed).decode().rstrip("=")
    browser.open(f"{url}?bare=1&v=1&z={z}", "640x480")
    browser.wait_for_key_wait()
    return same_pixels(browser.screenshot(), native(binary, os.path.join(work, "packed"),
                                                    "640x480", 0, keys), "640x480", out, "packed")


def check_offline(browser, server, page, binary, work, out):
    """The manifest's fields and icons; then the page opened once, its server shut, and opened
    again: the service worker's copy runs and draws the native screen."""
    ok = True
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    manifest = json.loads(urllib.request.urlopen(base + "manifest.webmanifest").read())
    sizes = {}
    for icon in manifest.get("icons", []):
        with Image.open(io.BytesIO(urllib.request.urlopen(base + icon["src"]).read())) as img:
            sizes[icon["sizes"]] = (img.format, "%dx%d" % img.size)
    want = {"192x192": ("PNG", "192x192"), "512x512": ("PNG", "512x512")}
    fields = [manifest.get(k) for k in ("name", "start_url", "display", "theme_color")]
    if fields != ["vgafractals", "./index.html", "standalone", "#000080"] or sizes != want:
        print(f"FAIL offline: manifest {fields}, icons {sizes}")
        ok = False
    browser.open(base + "index.html?clock=0", "640x480")
    browser.wait_for_key_wait()
    deadline = time.time() + 60
    while not browser.js("return !!navigator.serviceWorker.controller"):
        if time.time() > deadline:
            print("FAIL offline: no service worker took the page")
            return False
        time.sleep(0.1)
    server.shutdown()
    server.server_close()
    browser.open(base + "index.html?bare=1&clock=0&keys=3", "640x480")
    browser.wait_for_key_wait()
    ok &= same_pixels(browser.screenshot(), native(binary, os.path.join(work, "offline"),
                                                   "640x480", 0, "3"), "640x480", out, "offline")
    return ok


def main():
    binary, page = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    out = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else tempfile.mkdtemp(prefix="vf-web-")
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="vf-web-run-")
    server = serve(page)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    failures = 0
    browser = None
    try:
        for name, size, clock, keys, files in CASES:
            downloads = os.path.join(work, name, "downloads")
            os.makedirs(downloads)
            ref = native(binary, os.path.join(work, name, "native"), size, clock, keys)
            if browser is None:
                browser = Browser(downloads)
            else:
                browser.cdp("Browser.setDownloadBehavior",
                            {"behavior": "allow", "downloadPath": downloads})
            query = urllib.parse.urlencode({"bare": 1, "clock": clock, "keys": keys, "size": size})
            browser.open(f"{url}?{query}", size)
            state = browser.wait_for_key_wait()
            ok = same_pixels(browser.screenshot(), ref, size, out, name)
            for f in files:
                got = downloaded(downloads, f)
                want = os.path.join(work, name, "native", f)
                if not got or open(got, "rb").read() != open(want, "rb").read():
                    print(f"FAIL {name}: the downloaded {f} is "
                          + ("missing" if not got else "not the native file"))
                    ok = False
            print(f"{'ok  ' if ok else 'FAIL'} {name}: load {state[2]:.0f} ms,"
                  f" drawn in {state[3] - state[2]:.0f} ms")
            failures += not ok

        # Keys typed into the page: the menu, then '3' for the cosh explorer's first view, then
        # F12 for a screenshot, which must be the native program's PNG of that screen.
        downloads = os.path.join(work, "typed", "downloads")
        os.makedirs(downloads)
        browser.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
        browser.open(f"{url}?bare=1&clock=0", "640x480")
        state = browser.wait_for_key_wait()
        # Each keydown after the page's own handler: whether the page took it from the browser.
        browser.js("window.seen = []; window.addEventListener('keydown',"
                   " function (e) { window.seen.push([e.key, e.defaultPrevented]); })")
        browser.type(["\ue008", "3"])  # Shift alone, then 3
        state = browser.wait_for_key_wait(state[1])
        ref = native(binary, os.path.join(work, "typed", "native"), "640x480", 0, "3")
        ok = same_pixels(browser.screenshot(), ref, "640x480", out, "typed")
        browser.type(["\ue03c"])  # F12
        got = wait_for_download(downloads, "vgafractals")
        if not got or open(got, "rb").read() != open(ref, "rb").read():
            print("FAIL typed: the F12 screenshot is "
                  + ("missing" if not got else "not the native PNG"))
            ok = False
        # F9: the poster of the view, the native program's --poster file of the same run.
        poster = os.path.join(work, "typed", "native", "poster.png")
        subprocess.run([binary, "--headless", "--clock", "0", "--keys", "3", "--poster", poster],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        browser.type(["\ue039"])  # F9
        got = wait_for_download(downloads, "vgafractals-poster")
        if not got or open(got, "rb").read() != open(poster, "rb").read():
            print("FAIL typed: the F9 poster is " + ("missing" if not got else "not the native one"))
            ok = False
        seen = browser.js("return window.seen")
        want = [["Shift", False], ["3", True], ["F12", True], ["F9", True]]
        if seen != want:
            print(f"FAIL typed: keydowns taken from the browser {seen}, expected {want}")
            ok = False
        print(f"{'ok  ' if ok else 'FAIL'} typed keys 3, F12 and F9")
        failures += not ok

        # A key typed while a picture draws: the drawing's key tests give the browser its turn,
        # so Esc stops the zoomed view and, as if pressed after it, leads back to the menu.
        keys = "3<PgDn><PgDn><PgDn><Enter> "
        browser.open(f"{url}?" + urllib.parse.urlencode(
            {"bare": 1, "clock": 0, "size": "1920x1080", "keys": keys}), "1920x1080")
        deadline = time.time() + WAIT_SECONDS
        while browser.js("return typeof Module === 'undefined' ? null : Module.vfState") != "running":
            if time.time() > deadline:
                raise RuntimeError("the page did not start")
            time.sleep(0.02)
        browser.js("window.waitsAtKey = null; window.addEventListener('keydown',"
                   " function () { window.waitsAtKey = Module.vfWaits || 0; })")
        browser.type(["\ue00c"])  # Esc
        state = browser.wait_for_key_wait()
        ref = native(binary, os.path.join(work, "stopped", "native"), "1920x1080", 0, keys + "<Esc>")
        ok = same_pixels(browser.screenshot(), ref, "1920x1080", out, "stopped")
        during = browser.js("return window.waitsAtKey") == 0
        if not during:
            print("FAIL stopped: the drawing ended before Esc came (the picture is too quick here)")
            ok = False
        print(f"{'ok  ' if ok else 'FAIL'} Esc typed while the zoom draws: the menu after "
              f"{state[3] - state[2]:.0f} ms")
        failures += not ok

        downloads = os.path.join(work, "touch", "downloads")
        os.makedirs(downloads)
        checks = [
            ("sizes at 1920x1080 and 390x844", lambda: check_sizes(browser, url, binary, work, out)),
            ("mouse drag, click, click", lambda: check_mouse(browser, url, binary, work, out)),
            ("touch keys, finger drag and taps",
             lambda: check_touch(browser, url, binary, work, out, downloads)),
            ("pinch, capture name field, Link button",
             lambda: check_touch_more(browser, url, binary, work, out, downloads)),
            ("start again after Esc", lambda: check_start_again(browser, url, binary, work, out)),
            ("a packed address", lambda: check_packed_address(browser, url, binary, work, out)),
            ("Back, Forward and reload of pushed addresses",
             lambda: check_history(browser, url, binary, work, out)),
            # Last: it shuts the server down.
            ("manifest, and offline from the service worker",
             lambda: check_offline(browser, server, page, binary, work, out)),
        ]
        for name, check in checks:
            ok = check()
            print(f"{'ok  ' if ok else 'FAIL'} {name}")
            failures += not ok
    finally:
        if browser:
            browser.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{failures} page cases failed" if failures else "every page case shows the native pixels")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
