#!/usr/bin/python3
"""Renders key scripts through the web page in headless Chromium, one PNG each, saved with the
page's own F12 screenshot: the files to compare with the native program's (scripts/compare-screens.sh),
as scripts/deep-views.sh writes them.

Reads "NAME<TAB>KEYS" lines on standard input (scripts/deep-views.sh --keys prints them), opens
the page with bare=1, clock 0 and the keys at 640 x 480, waits until the program waits for a key
after the last one, and saves OUTDIR/NAME.png. JOBS browsers (default 1) render at once, each
page in its own process. With --threads the page is served isolated, so that it runs its
threaded build.

usage: scripts/deep-views.sh --keys [VIEW...] | scripts/page-views.py [--threads] PAGE_FOLDER OUTDIR
"""
import importlib.util
import os
import queue
import shutil
import sys
import tempfile
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
# The page test's server and chromedriver client.
spec = importlib.util.spec_from_file_location(
    "page_test", os.path.join(HERE, "..", "tests", "web", "page_test.py"))
page_test = importlib.util.module_from_spec(spec)
spec.loader.exec_module(page_test)

F12 = "\ue03c"


def render_all(views, url, out, jobs, threads):
    work = tempfile.mkdtemp(prefix="vf-page-views-")
    todo = queue.Queue()
    for view in views:
        todo.put(view)
    failures = []
    lock = threading.Lock()

    def worker(index):
        downloads = os.path.join(work, str(index))
        os.makedirs(downloads)
        browser = page_test.Browser(downloads)
        try:
            while True:
                try:
                    name, keys = todo.get_nowait()
                except queue.Empty:
                    return
                for f in os.listdir(downloads):
                    os.remove(os.path.join(downloads, f))
                query = urllib.parse.urlencode(
                    {"bare": 1, "clock": 0, "keys": keys, "size": "640x480"})
                start = time.time()
                why = "no F12 screenshot was saved"
                try:
                    browser.open(f"{url}?{query}", "640x480")
                    state = browser.wait_for_key_wait()
                    on_threads = browser.js("return Module.vfThreads")
                    browser.type([F12])
                    saved = page_test.wait_for_download(downloads, "vgafractals")
                except Exception as e:  # a view that fails is reported, the others go on
                    saved, on_threads, state = None, None, None
                    why = str(e)
                with lock:
                    if saved and on_threads is threads:
                        shutil.move(saved, os.path.join(out, name + ".png"))
                        print(f"{name}: drawn in {state[3] - state[2]:.0f} ms,"
                              f" {time.time() - start:.1f} s in all", flush=True)
                    else:
                        if saved:
                            why = f"the page ran with threads {on_threads}"
                        print(f"FAIL {name}: {why}", flush=True)
                        failures.append(name)
        finally:
            browser.close()

    workers = [threading.Thread(target=worker, args=(i,)) for i in range(jobs)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    shutil.rmtree(work, ignore_errors=True)
    return failures


def main():
    args = sys.argv[1:]
    threads = "--threads" in args
    args = [a for a in args if a != "--threads"]
    if len(args) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    page, out = os.path.abspath(args[0]), os.path.abspath(args[1])
    os.makedirs(out, exist_ok=True)
    views = [tuple(line.rstrip("\n").split("\t", 1)) for line in sys.stdin if line.strip()]
    server = page_test.serve(page, isolating=threads)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    try:
        failures = render_all(views, url, out, int(os.environ.get("JOBS", "1")), threads)
    finally:
        server.shutdown()
    print(f"{len(views) - len(failures)} of {len(views)} views rendered")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
