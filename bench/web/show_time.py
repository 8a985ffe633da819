#!/usr/bin/python3
"""How long the web page takes to draw show pictures, against the native program.

Opens the page in headless Chromium (through tests/web/page_test.py's driver) at 640 x 480 for
each clock, with the keys `1` (the first pass) or `1p` (and the fitted redraw), and reads the
time from the page's start to the program's first key wait (the best of RUNS, 3 unless the
environment's VF_RUNS says otherwise: the least disturbed by other work); compares the page's pixels with the
native program's screenshot. The native time is the headless program's wall time for the same
run less that of the menu alone (the best of a few runs; the show uses one thread). Prints one line a picture
and the medians. With VF_THREADS=1 in the environment the page is served with the headers that
isolate it, so that it runs its threaded build (the explorers' keys, `3` for the cosh explorer's
first view, then compare with the native program on all its threads).

usage: show_time.py NATIVE_BINARY PAGE_FOLDER [KEYS] [CLOCK ...]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "web"))
import page_test  # noqa: E402

SIZE = "640x480"
RUNS = int(os.environ.get("VF_RUNS", "3"))
THREADS = os.environ.get("VF_THREADS") == "1"


def native_ms(binary, folder, clock, keys, runs=2 * RUNS):
    def best(k):
        times = []
        for _ in range(runs):
            start = time.perf_counter()
            subprocess.run([binary, "--headless", "--size", SIZE, "--clock", str(clock),
                            "--keys", k], cwd=folder, check=True, stdout=subprocess.DEVNULL)
            times.append(time.perf_counter() - start)
        return min(times)
    return (best(keys) - best("")) * 1000


def main():
    binary, page = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    keys = sys.argv[3] if len(sys.argv) > 3 else "1"
    clocks = [int(c) for c in sys.argv[4:]] or [0, 1000, 4097, 31337, 65535]
    work = tempfile.mkdtemp(prefix="vf-web-time-")
    server = page_test.serve(page, isolating=THREADS)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    browser = page_test.Browser(os.path.join(work, "downloads"))
    pages, natives, same = [], [], 0
    try:
        for clock in clocks:
            ref = page_test.native(binary, os.path.join(work, str(clock)), SIZE, clock, keys)
            query = urllib.parse.urlencode({"bare": 1, "clock": clock, "keys": keys, "size": SIZE})
            ms = None
            for _ in range(RUNS):
                browser.open(f"{url}?{query}", SIZE)
                state = browser.wait_for_key_wait()
                ms = state[3] - state[2] if ms is None else min(ms, state[3] - state[2])
            equal = page_test.same_pixels(browser.screenshot(), ref, SIZE, work, f"show-{clock}")
            if browser.js("return Module.vfThreads") is not THREADS:
                print(f"the page runs {'without' if THREADS else 'with'} threads")
                equal = False
            n = native_ms(binary, work, clock, keys)
            pages.append(ms)
            natives.append(n)
            same += equal
            print(f"clock {clock:6} keys {keys!r}: page {ms:6.0f} ms, native {n:5.1f} ms, "
                  f"{ms / n if n > 0 else 0:5.1f}x, pixels {'equal' if equal else 'DIFFER'}")
    finally:
        browser.close()
        server.shutdown()
    print(f"median: page {statistics.median(pages):.0f} ms, native "
          f"{statistics.median(natives):.1f} ms; {same} of {len(clocks)} pictures equal")


main()
