#!/usr/bin/python3
"""How long the web page takes to draw show pictures, against the native program.

Opens the page in headless Chromium (through tests/web/page_test.py's driver) at 640 x 480 with
each clock, waits for the menu, then types the keys (`1`: the show's first picture; `1p`: and
its fitted redraw), each after the program's key wait, and reads the time the page's main
thread spent on them (its CPU time, which other work on the machine hardly changes) and the
wall time; compares the page's pixels with the native program's screenshot. The native time is
the headless program's CPU time for the same run less that of the menu alone (the best of a few
runs; the show uses one thread). Prints one line a picture and the medians. With VF_THREADS=1 in
the environment the page is served with the headers that isolate it, so that it runs its
threaded build (the explorers' keys, `3` for the cosh explorer's first view): then the figures
compared are wall times, the page's against the native program's on all its threads (the main
thread's CPU time leaves out the workers'): the page's own, from each key's arrival in the
page to the program's next key wait.

usage: show_time.py NATIVE_BINARY PAGE_FOLDER [KEYS] [CLOCK ...]
"""
import os
import resource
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


def native_ms(binary, folder, clock, keys):
    def best(k):
        times = []
        for _ in range(RUNS):
            before, start = resource.getrusage(resource.RUSAGE_CHILDREN), time.perf_counter()
            subprocess.run([binary, "--headless", "--size", SIZE, "--clock", str(clock),
                            "--keys", k], cwd=folder, check=True, stdout=subprocess.DEVNULL)
            after, wall = resource.getrusage(resource.RUSAGE_CHILDREN), time.perf_counter() - start
            cpu = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
            times.append(wall if THREADS else cpu)
        return min(times)
    return (best(keys) - best("")) * 1000


def thread_time(browser):
    metrics = browser.cdp("Performance.getMetrics", {})["metrics"]
    return {m["name"]: m["value"] for m in metrics}["ThreadTime"]


def page_ms(browser, url, clock, keys):
    """The page's main-thread CPU time and wall time for the keys, in ms, and the page's own
    wall time from each key's arrival to the program's next key wait, summed (the wall time
    seen from here also holds the driver's calls and its looks 50 ms apart)."""
    query = urllib.parse.urlencode({"bare": 1, "clock": clock, "size": SIZE})
    browser.open(f"{url}?{query}", SIZE)
    waits = browser.wait_for_key_wait()[1]
    if THREADS:  # the drawing with every thread: the page's start is start_time.py's figure
        browser.wait_for_workers()
    cpu, wall, inside = thread_time(browser), time.perf_counter(), 0.0
    for k in keys:
        browser.type([k])
        waits = browser.wait_for_key_wait(waits)[1]
        inside += browser.js("return Module.vfWaitStart - Module.vfKeyMs")
    return (thread_time(browser) - cpu) * 1000, (time.perf_counter() - wall) * 1000, inside


def main():
    binary, page = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    keys = sys.argv[3] if len(sys.argv) > 3 else "1"
    clocks = [int(c) for c in sys.argv[4:]] or [0, 1000, 4097, 31337, 65535]
    work = tempfile.mkdtemp(prefix="vf-web-time-")
    server = page_test.serve(page, isolating=THREADS)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    browser = page_test.Browser(os.path.join(work, "downloads"))
    browser.cdp("Performance.enable", {"timeDomain": "threadTicks"})
    pages, natives, same = [], [], 0
    try:
        for clock in clocks:
            ref = page_test.native(binary, os.path.join(work, str(clock)), SIZE, clock, keys)
            runs = [page_ms(browser, url, clock, keys) for _ in range(RUNS)]
            cpu, wall = min(r[0] for r in runs), min(r[1] for r in runs)
            inside = min(r[2] for r in runs)
            equal = page_test.same_pixels(browser.screenshot(), ref, SIZE, work, f"show-{clock}")
            if browser.js("return Module.vfThreads") is not THREADS:
                print(f"the page runs {'without' if THREADS else 'with'} threads")
                equal = False
            n = native_ms(binary, work, clock, keys)
            figure = inside if THREADS else cpu
            pages.append(figure)
            natives.append(n)
            same += equal
            print(f"clock {clock:6} keys {keys!r}: page {cpu:6.0f} ms CPU ({wall:4.0f} ms wall,"
                  f" {inside:5.1f} ms key to wait),"
                  f" native {n:5.1f} ms {'wall' if THREADS else 'CPU'},"
                  f" {figure / n if n > 0 else 0:5.1f}x,"
                  f" pixels {'equal' if equal else 'DIFFER'}")
    finally:
        browser.close()
        server.shutdown()
    print(f"median: page {statistics.median(pages):.1f} ms"
          f" {'key to wait' if THREADS else 'CPU'}, native "
          f"{statistics.median(natives):.1f} ms; {same} of {len(clocks)} pictures equal")


main()
