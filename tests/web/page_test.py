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
computed here), its keys panel and title, the on-page keys, the zoom box drawn over the
screen, the pace keys and the show that runs by itself, a new start after the program ends, the
manifest and a visit with the server gone (the service worker's copy). The screens are compared
twice: from the page's one-thread build, and from its threaded build on a server that isolates
the page (as the service worker's copies do).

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
import urllib.error
import urllib.parse
import urllib.request
import zlib

from PIL import Image, ImageFilter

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


class Isolating(Quiet):
    """A server that sends the headers isolating the page from other sites, as the service
    worker's copies carry them: the page then runs its threaded build."""

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


def serve(folder, isolating=False):
    handler = functools.partial(Isolating if isolating else Quiet, directory=folder)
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

    def chord(self, keys):
        """Presses the WebDriver key values in order, then releases them (Alt+-)."""
        actions = [{"type": "keyDown", "value": k} for k in keys]
        actions += [{"type": "keyUp", "value": k} for k in reversed(keys)]
        self.s("POST", "/actions", {"actions": [{"type": "key", "id": "keys", "actions": actions}]})

    def canvas(self, element_id):
        """The pixels of one of the page's canvases (RGBA), not what the page shows over them."""
        data = self.js(f"return document.getElementById('{element_id}').toDataURL('image/png')")
        return Image.open(io.BytesIO(base64.b64decode(data.split(",", 1)[1]))).convert("RGBA")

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
            try:
                state = self.js("return typeof Module === 'undefined' ? null :"
                                " [Module.vfState, Module.vfWaits || 0, Module.vfLoadMs || 0,"
                                "  Module.vfWaitStart || 0]")
            except urllib.error.HTTPError:
                state = None  # the page is being loaded again (the service worker's first visit)
            if state and state[0] == "ended":
                raise RuntimeError("the program ended instead of waiting for a key")
            if state and state[0] == "waiting" and state[1] > waits_before:
                return state
            time.sleep(0.05)
        raise RuntimeError("no key wait within %d s" % WAIT_SECONDS)

    def wait_for_workers(self):
        """Waits until the threaded page has started the explorers' threads: its workers load
        while the program runs, and the threads start at a key wait once they all have."""
        deadline = time.time() + WAIT_SECONDS
        while time.time() < deadline:
            if self.js("return !!Module.vfWorkersStarted"):
                return
            time.sleep(0.05)
        raise RuntimeError("the workers were not started within %d s" % WAIT_SECONDS)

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
    the room's width or height (whole pixels, rounded down). The room is the stage with the
    height the page leaves free under its last part (inside the body's padding of 8 px)."""
    cw, ch, css_w, css_h, w, h = browser.js(
        "var c = document.getElementById('screen'), s = document.getElementById('stage');"
        " var bottom = Math.max(...Array.from(document.body.children, e =>"
        "   e.offsetParent === null ? 0 : e.getBoundingClientRect().bottom));"
        " var free = Math.max(0, Math.floor(innerHeight - 8 - bottom));"
        " return [c.width, c.height, c.clientWidth, c.clientHeight, s.clientWidth,"
        "         s.clientHeight + free]")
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
    # The panel's headings: the explorer's keys, then those of the page itself.
    headings = browser.js("return Array.from(document.querySelectorAll('#panel h2'),"
                          " h => h.textContent)")
    if headings != ["Mandelbrot explorer", "Page"]:
        print(f"FAIL sizes: the panel's headings are {headings}")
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
                     " getComputedStyle(document.getElementById('strip')).display,"
                     " c.getBoundingClientRect().bottom,"
                     " document.getElementById('side').getBoundingClientRect().top]")
    cw, ch, css_w, css_h, stage_w, strip, screen_bottom, side_top = got
    # The screen's shape kept, as wide as the stage (a portrait phone's width is what limits it).
    want_w, want_h = stage_w, stage_w * 480 // 640
    if (cw, ch) != (want_w, want_h) or (css_w, css_h) != (cw, ch) or strip == "none":
        print(f"FAIL sizes: at 390x844 the canvas is {cw}x{ch} shown {css_w}x{css_h}, want"
              f" {want_w}x{want_h} in a stage {stage_w} wide; touch keys {strip}")
        return False
    # The buttons right under the picture: no more between them than the layout's gap of 8 px.
    if not 0 <= side_top - screen_bottom <= 9:
        print(f"FAIL sizes: at 390x844 the buttons are {side_top - screen_bottom:.0f} px under"
              " the picture")
        ok = False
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


def check_colour_cycle(browser, url, binary, work, out, downloads):
    """F3 turns the colours shown (the page's pixels are no longer the native screen's) while
    the F12 PNG is still the native screen; F3 again shows the standard colours."""
    ok = True
    browser.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    browser.open(f"{url}?bare=1&clock=0&keys=3", "640x480")
    browser.wait_for_key_wait()
    ref = native(binary, os.path.join(work, "cycle"), "640x480", 0, "3")
    want = Image.open(ref).convert("RGB").tobytes()
    browser.type(["\ue033"])  # F3
    time.sleep(0.3)
    if browser.screenshot().convert("RGB").crop((0, 0, 640, 480)).tobytes() == want:
        print("FAIL colour cycling: F3 left the colours as they were")
        ok = False
    for name in os.listdir(downloads):
        os.remove(os.path.join(downloads, name))
    browser.type(["\ue03c"])  # F12
    got = wait_for_download(downloads, "vgafractals")
    if not got or open(got, "rb").read() != open(ref, "rb").read():
        print("FAIL colour cycling: the F12 PNG is not the native screen")
        ok = False
    browser.type(["\ue033"])
    time.sleep(0.2)
    ok &= same_pixels(browser.screenshot(), ref, "640x480", out, "cycle-stopped")
    return ok


def outline(png_without, png_with):
    """The screen pixels where two native screens differ: the zoom box's exclusive-or outline
    when the second has the box open over the first's picture."""
    a = Image.open(png_without).convert("RGB")
    b = Image.open(png_with).convert("RGB")
    w, h = a.size
    pa, pb = a.load(), b.load()
    return {(x, y) for y in range(h) for x in range(w) if pa[x, y] != pb[x, y]}


def box_outline(left, top, right, bottom):
    """The pixels of a one-pixel rectangle outline."""
    cells = {(x, y) for x in range(left, right + 1) for y in (top, bottom)}
    return cells | {(x, y) for y in range(top, bottom + 1) for x in (left, right)}


def overlay_at(cells, factor, w, h):
    """The overlay the page should draw over a w x h screen shown at a whole factor of 2 or more:
    each outline pixel's block light (white), every pixel touching a light one (sides and
    corners) and not light itself dark (black), the rest transparent."""
    light = Image.new("L", (w * factor, h * factor), 0)
    put = light.load()
    for x, y in cells:
        for dy in range(factor):
            for dx in range(factor):
                put[x * factor + dx, y * factor + dy] = 255
    near = light.filter(ImageFilter.MaxFilter(3))
    result = Image.new("RGBA", light.size, (0, 0, 0, 0))
    result.paste((0, 0, 0, 255), mask=near)
    result.paste((255, 255, 255, 255), mask=light)
    return result


def same_overlay(browser, want, out, name):
    got = browser.canvas("overlay")
    if got.size == want.size and got.tobytes() == want.tobytes():
        return True
    got.save(os.path.join(out, name + "-overlay.png"))
    want.save(os.path.join(out, name + "-overlay-want.png"))
    diff = "sizes differ" if got.size != want.size else "%d pixels differ" % sum(
        1 for p, q in zip(got.getdata(), want.getdata()) if p != q)
    print(f"FAIL {name}: the overlay is not the box worked out here ({diff}; both in {out})")
    return False


def same_canvas(browser, reference_png, out, name):
    """The screen canvas's own pixels (under the overlay) are the native screen's."""
    got = browser.canvas("screen").convert("RGB")
    ref = Image.open(reference_png).convert("RGB")
    if got.size == ref.size and got.tobytes() == ref.tobytes():
        return True
    got.save(os.path.join(out, name + "-canvas.png"))
    print(f"FAIL {name}: the screen canvas is not the native screen (in {out})")
    return False


def check_overlay(browser, url, binary, work, out):
    """At 1920 x 1080 the screen is shown at 2x and the zoom box is drawn again over it: the
    cosh explorer's box after PgDn, the light line over each pixel of the screen's own outline
    (found here as the pixels the box changes), edged in dark; what the page shows is the native
    screen enlarged with that overlay over it, while the screen's canvas keeps the native pixels.
    Space draws the box's region: no overlay. During a mouse drag the box the drag would give
    (tests/window/mouse_keys.py), and after the release the screen's box in the same place."""
    ok = True
    folder = os.path.join(work, "overlay")
    plain = native(binary, os.path.join(folder, "view"), "640x480", 0, "3")
    boxed = native(binary, os.path.join(folder, "box"), "640x480", 0, "3<PgDn>")
    browser.open(f"{url}?clock=0&keys=" + urllib.parse.quote("3<PgDn>"), "1920x1080")
    state = browser.wait_for_key_wait()
    cells = outline(plain, boxed)
    want = overlay_at(cells, 2, 640, 480)
    ok &= same_overlay(browser, want, out, "overlay-cosh")
    ok &= same_canvas(browser, boxed, out, "overlay-cosh")
    left, top, width, height = canvas_rect(browser)
    shown = browser.screenshot().convert("RGB").crop(
        (int(left), int(top), int(left + width), int(top + height)))
    seen = Image.open(boxed).convert("RGB").resize((1280, 960), Image.NEAREST)
    seen.paste(want, mask=want)
    if shown.tobytes() != seen.tobytes():
        shown.save(os.path.join(out, "overlay-shown.png"))
        seen.save(os.path.join(out, "overlay-shown-want.png"))
        print(f"FAIL overlay: the page does not show the enlarged screen with the box over it"
              f" (in {out})")
        ok = False
    for key in ["\ue007", " "]:  # Enter, then Space: the box's region drawn
        browser.type([key])
        state = browser.wait_for_key_wait(state[1])
    ok &= same_overlay(browser, Image.new("RGBA", (1280, 960), (0, 0, 0, 0)), out, "overlay-drawn")

    browser.open(f"{url}?clock=0&keys=2", "1920x1080")
    state = browser.wait_for_key_wait()
    rect = canvas_rect(browser)
    keys, box = drag_keys(200, 150, 420, 310)
    at = lambda x, y: (int(rect[0]) + 2 * x + 1, int(rect[1]) + 2 * y + 1)
    moves = [{"type": "pointerMove", "x": at(200, 150)[0], "y": at(200, 150)[1], "duration": 0},
             {"type": "pointerDown", "button": 0}]
    for x, y in [(300, 220), (420, 310)]:
        moves.append({"type": "pointerMove", "x": at(x, y)[0], "y": at(x, y)[1], "duration": 50})
    browser.s("POST", "/actions", {"actions": [{"type": "pointer", "id": "mouse", "parameters":
                                                {"pointerType": "mouse"}, "actions": moves}]})
    want = overlay_at(box_outline(*box), 2, 640, 480)
    ok &= same_overlay(browser, want, out, "overlay-drag")
    # The button released: the keys of the box typed.
    browser.s("POST", "/actions", {"actions": [{"type": "pointer", "id": "mouse", "parameters":
                                                {"pointerType": "mouse"}, "actions": [
                                                    {"type": "pointerUp", "button": 0}]}]})
    browser.s("DELETE", "/actions")
    browser.wait_for_key_wait(state[1])
    ok &= same_canvas(browser, native(binary, os.path.join(folder, "drag"), "640x480", 0,
                                      "2" + keys), out, "overlay-dragged")
    ok &= same_overlay(browser, want, out, "overlay-dragged")
    return ok


def message(browser):
    return browser.js("return document.getElementById('message').textContent")


def check_pace(browser, url, binary, work, out):
    """F5 halves the pace, F6 doubles it (both from full speed to 100 000 points a second), F7
    goes back to full speed, each with its message; the page's buttons and Alt with -, = and 0
    do the same, and F5 does not reload the page. At 25 000 points a second the Mandelbrot
    view (some hundred thousand points) is still being drawn after a second and a half, and
    once F7 lets it finish it is the native screen. Going back through the history replays
    without the pace."""
    ok = True
    browser.open(f"{url}?clock=0", "1920x1080")
    browser.wait_for_key_wait()
    browser.js("window.notReloaded = true")
    steps = [
        ("the Faster button", lambda: browser.click("#faster-button"),
         "Pace: 100 000 points a second"),
        ("F6", lambda: browser.type(["\ue036"]), "Pace: 200 000 points a second"),
        ("Alt+-", lambda: browser.chord(["\ue00a", "-"]), "Pace: 100 000 points a second"),
        ("F5", lambda: browser.type(["\ue035"]), "Pace: 50 000 points a second"),
        ("the Slower button", lambda: browser.click("#slower-button"),
         "Pace: 25 000 points a second"),
        ("Alt+=", lambda: browser.chord(["\ue00a", "="]), "Pace: 50 000 points a second"),
        ("Alt+0", lambda: browser.chord(["\ue00a", "0"]), "Pace: full speed"),
        ("the Faster button", lambda: browser.click("#faster-button"),
         "Pace: 100 000 points a second"),
        ("the Full speed button", lambda: browser.click("#full-speed-button"), "Pace: full speed"),
        ("F5 from full speed", lambda: browser.type(["\ue035"]), "Pace: 100 000 points a second"),
        ("F7", lambda: browser.type(["\ue037"]), "Pace: full speed"),
        ("F6 from full speed", lambda: browser.type(["\ue036"]), "Pace: 100 000 points a second"),
        ("F5", lambda: browser.type(["\ue035"]), "Pace: 50 000 points a second"),
        ("F5", lambda: browser.type(["\ue035"]), "Pace: 25 000 points a second"),
    ]
    for name, act, want in steps:
        act()
        got = message(browser)
        if got != want:
            print(f"FAIL pace: {name} says {got!r}, want {want!r}")
            ok = False
    if browser.js("return window.notReloaded === true") is not True:
        print("FAIL pace: the page was loaded again (F5 went to the browser)")
        return False
    if browser.js("return Module.vfPlaceKind") != 0:
        print("FAIL pace: the pace keys reached the program")
        ok = False
    state = browser.wait_for_key_wait()
    browser.type(["2"])
    time.sleep(1.5)
    drawing = browser.js("return [Module.vfState, Module.vfPauses || 0]")
    ref = native(binary, os.path.join(work, "pace"), "640x480", 0, "2")
    if drawing[0] != "running" or drawing[1] == 0:
        print(f"FAIL pace: at 25 000 points a second the view is not being drawn slowly"
              f" (state {drawing[0]}, {drawing[1]} pauses)")
        ok = False
    elif browser.canvas("screen").convert("RGB").tobytes() == \
            Image.open(ref).convert("RGB").tobytes():
        print("FAIL pace: the view was complete after a second and a half at 25 000 a second")
        ok = False
    browser.type(["\ue037"])  # F7
    state = browser.wait_for_key_wait(state[1])
    ok &= same_canvas(browser, ref, out, "pace")
    for keys in [["\ue00f", "\ue007"]]:  # PgDn, Enter: the box accepted, a stop
        browser.type(keys)
        state = browser.wait_for_key_wait(state[1])
    wait_for_entry(browser, 1)
    browser.type(["\ue035"])  # F5: 100 000 points a second
    pauses = browser.js("return Module.vfPauses || 0")
    browser.s("POST", "/back", {})
    wait_for_entry(browser, 0)
    browser.wait_for_key_wait(state[1])
    ok &= same_canvas(browser, ref, out, "pace-back")
    if browser.js("return Module.vfPauses || 0") != pauses:
        print("FAIL pace: going back replayed the view at the pace")
        ok = False
    return ok


def check_auto(browser, url, binary, work, out):
    """?auto=2: the page types 1 at the menu and Space at each show picture once it has waited
    two seconds; the second picture is the native screen of the keys 1 and Space, and its
    address replays natively to it. The page's button turns the show by itself off (the menu
    then waits) and on again (the show begins)."""
    ok = True
    browser.open(f"{url}?bare=1&clock=1000&auto=2", "640x480")
    deadline = time.time() + WAIT_SECONDS
    while True:
        state = browser.wait_for_key_wait()
        if state[1] >= 3:
            break
        if time.time() > deadline:
            print("FAIL auto: the show did not go on by itself")
            return False
        time.sleep(0.2)
    shot = browser.screenshot()
    if browser.js("return Module.vfWaits") != 3:
        print("FAIL auto: the third picture came before the second could be looked at")
        return False
    ok &= same_pixels(shot, native(binary, os.path.join(work, "auto", "keys"), "640x480", 1000,
                                   "1 "), "640x480", out, "auto")
    _, script = address_keys(browser)
    ok &= same_pixels(shot, native_of_script(binary, os.path.join(work, "auto", "address"),
                                             script), "640x480", out, "auto-address")

    browser.open(f"{url}?bare=1&clock=1000&auto=3", "640x480")
    state = browser.wait_for_key_wait()
    browser.js("document.getElementById('auto-button').click()")  # off
    if browser.js("return document.getElementById('auto-button').getAttribute('aria-pressed')") \
            != "false":
        print("FAIL auto: the button did not turn the show by itself off")
        ok = False
    time.sleep(4)
    if browser.js("return [Module.vfState, Module.vfPlaceKind]") != ["waiting", 0]:
        print("FAIL auto: the show began with the show by itself off")
        ok = False
    browser.js("document.getElementById('auto-button').click()")  # on, 3 seconds
    deadline = time.time() + WAIT_SECONDS
    while browser.js("return document.title").find("Mixed show") < 0 and time.time() < deadline:
        time.sleep(0.1)
    if browser.js("return document.title").find("Mixed show") < 0:
        print(f"FAIL auto: with the button on, the page is at {browser.js('return document.title')!r}")
        ok = False
    return ok


def check_keep_session(browser, url, binary, work, out, downloads):
    """F8 keeps the session so far, as in the window: a download of its recording, which the
    native program replays to the page's screen. F4 (the window's autopilot) and F8 never reach
    the program: the zoom box stays open."""
    ok = True
    browser.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
    for name in os.listdir(downloads):
        os.remove(os.path.join(downloads, name))
    browser.open(f"{url}?bare=1&clock=0&keys=" + urllib.parse.quote("3<PgDn><Left><PgDn>"),
                 "640x480")
    browser.wait_for_key_wait()
    browser.type(["\ue034", "\ue038"])  # F4, F8
    pattern = re.compile(r"vgafractals-session-\d{8}-\d{6}(-\d+)?\.txt")
    deadline = time.time() + 60
    got = None
    while not got and time.time() < deadline:
        names = [f for f in os.listdir(downloads) if pattern.fullmatch(f)]
        got = downloaded(downloads, names[0]) if names else None
        time.sleep(0.1)
    if not got:
        print("FAIL keep session: F8 gave no session file")
        return False
    shot = browser.screenshot()
    with open(got) as f:
        script = f.read()
    ok &= same_pixels(shot, native_of_script(binary, os.path.join(work, "session"), script),
                      "640x480", out, "keep-session")
    if browser.js("return Module.vfPlaceKind") != 3:  # the zoom box
        print("FAIL keep session: F4 or F8 reached the program")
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


def check_threads(browser, isolated_url, binary, work, out):
    """The threaded page starts before its workers have loaded; once they have, the explorers'
    threads start at a key wait, and the views drawn with them are the native ones."""
    browser.open(f"{isolated_url}?bare=1&clock=0", "640x480")
    state = browser.wait_for_key_wait()
    browser.wait_for_workers()
    ok = True
    threads = browser.js("return Module.PThread.runningWorkers.length")
    if threads < 2:
        print(f"FAIL threads: {threads} threads run once the workers have loaded")
        ok = False
    typed = [("3", ["3"]), ("3<Esc>2<PgDn><PgDn><Enter> ", ["\ue00c", "2", "\ue00f", "\ue00f",
                                                              "\ue007", " "])]
    for n, (keys, presses) in enumerate(typed):
        for key in presses:
            browser.type([key])
            state = browser.wait_for_key_wait(state[1])
        ref = native(binary, os.path.join(work, "threads", str(n)), "640x480", 0, keys)
        ok &= same_pixels(browser.screenshot(), ref, "640x480", out, f"threads-{n}")
    return ok


def check_picture(browser, url, binary, work, out):
    """?picture=NAME alone opens the show at that picture; with keys= the keys are typed and
    the show, once started, begins with it: the native program's screens of --picture."""
    ok = True
    for name, query, args in [
            ("picture", "picture=circ:40417", ["--picture", "circ:40417"]),
            ("picture-keys", "picture=zap2:777&keys=" + urllib.parse.quote("2<Esc>1"),
             ["--picture", "zap2:777", "--keys", "2<Esc>1"])]:
        browser.open(f"{url}?bare=1&{query}", "640x480")
        browser.wait_for_key_wait()
        folder = os.path.join(work, name)
        os.makedirs(folder, exist_ok=True)
        subprocess.run([binary, "--headless"] + args + ["--screenshot", "screen.png"], cwd=folder,
                       check=True, stdout=subprocess.DEVNULL)
        ok &= same_pixels(browser.screenshot(), os.path.join(folder, "screen.png"), "640x480", out,
                          name)
        title = browser.js("return document.title")
        want = "circ:40417" if name == "picture" else "zap2:777"
        if want not in title:
            print(f"FAIL {name}: the title {title!r} does not name {want}")
            ok = False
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
    again: the service worker's copy runs, with threads, and draws the native screen."""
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
    # The worker's copies carry the headers a plain server does not send: the page has threads.
    if browser.js("return [self.crossOriginIsolated, Module.vfThreads]") != [True, True]:
        print("FAIL offline: the service worker's page is not isolated, or runs without threads")
        ok = False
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
    # The same screens from the page's threaded build, which an isolated page runs.
    isolated = serve(page, isolating=True)
    try:
        isolated_url = f"http://127.0.0.1:{isolated.server_address[1]}/index.html"
        runs = [(name, size, clock, keys, files, url, False) for name, size, clock, keys, files
                in CASES]
        runs += [(name + " (threads)", size, clock, keys, files, isolated_url, True)
                 for name, size, clock, keys, files in CASES]
        for name, size, clock, keys, files, case_url, threads in runs:
            downloads = os.path.join(work, name.replace(" ", "-"), "downloads")
            os.makedirs(downloads)
            ref = native(binary, os.path.join(work, name.replace(" ", "-"), "native"), size, clock,
                         keys)
            if browser is None:
                browser = Browser(downloads)
            else:
                browser.cdp("Browser.setDownloadBehavior",
                            {"behavior": "allow", "downloadPath": downloads})
            query = urllib.parse.urlencode({"bare": 1, "clock": clock, "keys": keys, "size": size})
            browser.open(f"{case_url}?{query}", size)
            state = browser.wait_for_key_wait()
            ok = same_pixels(browser.screenshot(), ref, size, out, name)
            if browser.js("return Module.vfThreads") is not threads:
                print(f"FAIL {name}: the page runs {'without' if threads else 'with'} threads")
                ok = False
            # Nothing over the picture but the program's own lines (the runtime's notes are not
            # for the user).
            status = browser.js("return document.getElementById('status').textContent")
            if status and not status.startswith("vgafractals: "):
                print(f"FAIL {name}: the page says {status!r}")
                ok = False
            for f in files:
                got = downloaded(downloads, f)
                want = os.path.join(work, name.replace(" ", "-"), "native", f)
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
            ("the zoom box over the screen",
             lambda: check_overlay(browser, url, binary, work, out)),
            ("the pace keys and buttons", lambda: check_pace(browser, url, binary, work, out)),
            ("the show by itself", lambda: check_auto(browser, url, binary, work, out)),
            ("touch keys, finger drag and taps",
             lambda: check_touch(browser, url, binary, work, out, downloads)),
            ("pinch, capture name field, Link button",
             lambda: check_touch_more(browser, url, binary, work, out, downloads)),
            ("colour cycling", lambda: check_colour_cycle(browser, url, binary, work, out, downloads)),
            ("F8 keeps the session, F4 and F8 reach no program",
             lambda: check_keep_session(browser, url, binary, work, out, downloads)),
            ("start again after Esc", lambda: check_start_again(browser, url, binary, work, out)),
            ("a packed address", lambda: check_packed_address(browser, url, binary, work, out)),
            ("?picture= alone and with keys", lambda: check_picture(browser, url, binary, work, out)),
            ("the threaded page's workers, and views drawn with them",
             lambda: check_threads(browser, isolated_url, binary, work, out)),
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
        isolated.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{failures} page cases failed" if failures else "every page case shows the native pixels")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
