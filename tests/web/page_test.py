#!/usr/bin/python3
"""The web page in headless Chromium, compared with the native program.

Serves the page's folder on 127.0.0.1, opens it in headless Chromium through chromedriver (its
HTTP protocol needs nothing beyond Python's own library) with bare=1, a clock and a key script,
and compares the page's screenshot pixel for pixel with the native program's headless PNG of
the same clock and script. Captures the page saves are read from the browser's downloads and
compared byte for byte with the native program's files. Keys typed into the page go through
the browser's own input events.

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

    def open(self, url, size):
        w, h = (int(v) for v in size.split("x"))
        # The page's viewport exactly the screen's size, one device pixel per CSS pixel.
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": w, "height": h, "deviceScaleFactor": 1, "mobile": False})
        self.s("POST", "/url", {"url": url})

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
    finally:
        if browser:
            browser.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{failures} of {len(CASES) + 2} page cases failed" if failures else
          f"all {len(CASES) + 2} page cases show the native pixels")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
