#!/usr/bin/python3
"""How long the web page takes from its address being opened to the menu waiting for a key.

Opens each page folder given in headless Chromium (through tests/web/page_test.py's driver) at
640 x 480, served with the headers that isolate it (so that it runs its threaded build; with
VF_THREADS=0 in the environment, without them: the one-thread build), and reads the moment of
the program's first key wait on the page's clock (milliseconds since the navigation began), and
the moment the runtime was ready. Several folders are opened in turn, round after round, so that
a build and the one it is compared with see the same machine. Prints each run and the medians.

usage: start_time.py PAGE_FOLDER [PAGE_FOLDER ...]    (VF_RUNS rounds, 5 by default)
"""
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "web"))
import page_test  # noqa: E402

SIZE = "640x480"
RUNS = int(os.environ.get("VF_RUNS", "5"))
THREADS = os.environ.get("VF_THREADS", "1") == "1"


def main():
    pages = [os.path.abspath(p) for p in sys.argv[1:]]
    if not pages:
        sys.exit(__doc__)
    work = tempfile.mkdtemp(prefix="vf-web-start-")
    servers = [page_test.serve(p, isolating=THREADS) for p in pages]
    browser = page_test.Browser(os.path.join(work, "downloads"))
    menus = {p: [] for p in pages}
    try:
        for _ in range(RUNS):
            for page, server in zip(pages, servers):
                url = f"http://127.0.0.1:{server.server_address[1]}/index.html?bare=1&size={SIZE}"
                browser.open(url, SIZE)
                _, _, ready, menu = browser.wait_for_key_wait()
                if browser.js("return Module.vfThreads") is not THREADS:
                    sys.exit(f"{page}: the page runs {'without' if THREADS else 'with'} threads")
                menus[page].append(menu)
                print(f"{page}: runtime ready at {ready:6.1f} ms, menu waits at {menu:6.1f} ms")
    finally:
        browser.close()
        for server in servers:
            server.shutdown()
    for page in pages:
        print(f"median: {page}: menu waits at {statistics.median(menus[page]):.1f} ms"
              f" ({'threaded' if THREADS else 'one thread'}, {len(menus[page])} runs)")


main()
