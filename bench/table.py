#!/usr/bin/env python3
"""Runs the benchmarks of one build (and, with --against, of a second one) and prints one table.

    bench/table.py BUILD [--against OTHER_BUILD] [--quick]

BUILD is a build folder (build/release): its vgafractals and bench/vf_bench are run. Rows:
- start-up: whole processes (a trivial C++ program, --version, the menu then quit), the median
  wall time of many runs;
- the explorers' views at 640 x 480, 1920 x 1080 and 3840 x 2160 on one thread and on all, and
  the Mandelbrot pixels alone on one core;
- each generator's pass with the benchmarks' default clock and with a clock whose pass runs its
  whole budget (the heaviest pass known for it);
- the window under Xvfb, as whole processes against the same keys headless: the window's share
  of the time that 21 drawings of a show picture take at scale 1 and 2, and a 2560 x 2560
  hyperbolic cosine first view.
A row a build cannot measure says why instead of a figure. Times are medians; the machine may be
shared, so compare builds with --against (run in turn on the same machine) rather than with
figures taken at other times.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# Budgets of the development machine (ms), shown beside the figures they apply to.
BUDGETS = {
    ("mandel first view", 640, 0): 0.8,
    ("mandel first view", 1920, 0): 4,
    ("cosh first view", 640, 0): 8,
    ("cosh zoomed in", 640, 0): 40,
}

SIZES = [(640, 480), (1920, 1080), (3840, 2160)]
EXPLORER_BENCHMARKS = [
    ("mandel first view", "BM_MandelFirstView"),
    ("mandel 30-PgDn zoom", "BM_MandelZoomed"),
    ("cosh first view", "BM_CoshFirstView"),
    ("cosh zoomed in", "BM_CoshZoomedIn"),
]
GENERATORS = ["hoppy", "strange", "zap2", "swirl2", "leafs", "leafs2", "zappo", "mix3", "circ"]
# The benchmarks of each generator's full-budget pass, by their names in vf_bench.
FULL_PASS = {g: f"full_pass_benchmark/{g}" for g in ["hoppy", "strange", "swirl2", "leafs", "leafs2"]}
FULL_PASS.update({g: f"full_pass/{g}" for g in ["zap2", "zappo", "mix3", "circ"]})

# A window run is stopped after this long (a window that starves its drawing can take minutes).
WINDOW_TIMEOUT_S = 45


class Build:
    def __init__(self, folder):
        self.folder = folder
        self.program = os.path.join(folder, "vgafractals")
        self.bench = os.path.join(folder, "bench", "vf_bench")
        self.trivial = os.path.join(folder, "bench", "vf_trivial")
        self._names = None

    def benchmark_names(self):
        if self._names is None:
            self._names = set()
            if os.access(self.bench, os.X_OK):
                out = subprocess.run([self.bench, "--benchmark_list_tests=true"],
                                     capture_output=True, text=True).stdout
                self._names = set(out.split())
        return self._names

    def run_benchmark(self, name, repetitions, min_time=None, env=None):
        """The median real (or manual) time in ms of one vf_bench benchmark, or a reason."""
        if not os.access(self.bench, os.X_OK):
            return "no vf_bench in this build"
        if name not in self.benchmark_names():
            return "not in this build"
        args = [self.bench, f"--benchmark_filter=^{escape(name)}$",
                f"--benchmark_repetitions={repetitions}", "--benchmark_format=json"]
        if min_time is not None:
            args.append(f"--benchmark_min_time={min_time}")
        run = subprocess.run(args, capture_output=True, text=True, env=env or headless_env())
        try:
            results = json.loads(run.stdout)["benchmarks"]
        except (ValueError, KeyError):
            return "the benchmark failed"
        times = [ms(r) for r in results
                 if r.get("run_type") == "iteration" and "error_occurred" not in r]
        return statistics.median(times) if times else "the benchmark failed"


def escape(name):
    return "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in name)


def ms(result):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[result["time_unit"]]
    return result["real_time"] * scale


def headless_env():
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def process_ms(argv, runs, env=None, timeout=None, warmup=2):
    """The median wall time in ms of a whole process, after `warmup` runs not counted."""
    times = []
    for i in range(warmup + runs):
        t0 = time.perf_counter()
        try:
            subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                           timeout=timeout, check=True)
        except subprocess.TimeoutExpired:
            return f"over {timeout} s"
        except (OSError, subprocess.CalledProcessError) as e:
            return f"failed: {e}"
        if i >= warmup:
            times.append((time.perf_counter() - t0) * 1e3)
    return statistics.median(times)


def start_up_rows(build, quick):
    runs = 10 if quick else 40
    env = headless_env()
    rows = []
    if os.access(build.trivial, os.X_OK):
        rows.append(("start-up", "trivial C++ program", process_ms([build.trivial], runs, env)))
    else:
        rows.append(("start-up", "trivial C++ program", "not in this build"))
    rows.append(("start-up", "--version", process_ms([build.program, "--version"], runs, env)))
    rows.append(("start-up", "menu then quit (headless)",
                 process_ms([build.program, "--headless", "--keys", "4"], runs, env)))
    return rows


def explorer_rows(build, quick):
    rows = []
    for label, bench in EXPLORER_BENCHMARKS:
        for width, height in SIZES:
            for threads in (1, 0):
                repetitions = {640: 5, 1920: 3}.get(width, 1)
                if quick and width > 1920:
                    continue
                name = f"{bench}/w:{width}/h:{height}/threads:{threads}/manual_time"
                what = f"{label} {width} x {height}, " + ("1 thread" if threads else "all threads")
                rows.append(("explorers", what, build.run_benchmark(name, repetitions, 0.01),
                             BUDGETS.get((label, width, threads))))
    for args, what in (("0/colour:1", "one point"), ("1/colour:1", "a column (lanes)")):
        name = f"BM_MandelPoints/column:{args}"
        rows.append(("explorers", f"mandel pixels 1920 x 1080 first view, 1 core, {what}",
                     build.run_benchmark(name, 3)))
    return rows


def generator_rows(build, quick):
    repetitions = 1 if quick else 3
    rows = []
    for g in GENERATORS:
        rows.append(("generators", f"{g}, default clock",
                     build.run_benchmark(f"BM_Generator/{g}", repetitions, 0.2)))
        rows.append(("generators", f"{g}, full-budget pass",
                     build.run_benchmark(FULL_PASS[g], repetitions, 0.2), 20))
    return rows


class Xvfb:
    """An X server of its own for the window rows, on a display number it picks itself."""

    def __init__(self):
        self.proc = None
        self.display = None
        if not shutil.which("Xvfb"):
            return
        read, write = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "2700x2700x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if number:
            self.display = ":" + number

    def close(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait()


def window_rows(builds, quick):
    """Rows for each build: the window's share at scale 1 and 2, and the big cosh view."""
    xvfb = Xvfb()
    try:
        return [window_rows_of(b, xvfb.display, quick) for b in builds]
    finally:
        xvfb.close()


def window_rows_of(build, display, quick):
    share = "window share of 21 show drawings 640 x 480, scale {} (%)"
    big_view = "cosh first view 2560 x 2560, {} (drawing: start and quit subtracted)"
    in_process = "window share of an orbit drawing in-process, scale 2 (%)"
    whats = [share.format(1), share.format(2), in_process, big_view.format("headless"),
             big_view.format("window"), "cosh first view 2560 x 2560, window / headless"]
    if display is None:
        return [("window", what, "not measured: no Xvfb") for what in whats]
    runs = 1 if quick else 3
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")

    def timed(args, keys, runs=runs):
        return process_ms([build.program, "--mute", "--clock", "1000", *args, "--keys", keys],
                          runs, env=env, timeout=WINDOW_TIMEOUT_S, warmup=0)

    def drawing(args):  # a show picture and 20 redraws of it, less starting and quitting
        return difference(timed(args, "1" + "p" * 20 + "<Esc>4"), timed(args, "4"))

    headless = drawing(["--headless"])
    rows = []
    for scale in (1, 2):
        window = drawing(["--scale", str(scale)])
        if isinstance(window, str) or isinstance(headless, str):
            failed = window if isinstance(window, str) else headless
            rows.append(("window", whats[scale - 1], f"not measured: {failed}"))
        else:
            rows.append(("window", whats[scale - 1], Percent(100 * (window / headless - 1)),
                         Percent(5) if scale == 2 else None))
    # The same share in-process: an orbit drawn point by point in the window (scale 2) and
    # headless, from the window's own benchmarks where this build has them.
    alone = build.run_benchmark("Draw/headless/real_time", runs)
    shown = build.run_benchmark("Draw/window/real_time", runs, env=env)
    if isinstance(alone, str) or isinstance(shown, str):
        failed = shown if isinstance(shown, str) else alone
        rows.append(("window", whats[2], f"not measured: {failed}"))
    else:
        rows.append(("window", whats[2], Percent(100 * (shown / alone - 1)), Percent(5)))
    big = ["--size", "2560x2560"]
    keys = "3<Esc>4"  # the first view drawn, the menu, quit
    alone = difference(timed(["--headless", *big], keys), timed(["--headless", *big], "4"))
    window = ["--scale", "1", *big]
    shown = difference(timed(window, keys, runs=1), timed(window, "4", runs=1))
    rows.append(("window", whats[3], alone))
    rows.append(("window", whats[4], shown))
    if isinstance(alone, str):
        times = ""
    elif isinstance(shown, str):  # stopped: at least that many times
        times = f"over {WINDOW_TIMEOUT_S * 1e3 / alone:.0f} x" if shown.startswith("over") else ""
    else:
        times = Times(shown / alone)
    rows.append(("window", whats[5], times, Times(1.5)))
    return rows


def difference(a, b):
    if isinstance(a, str):
        return a
    if isinstance(b, str):
        return b
    return a - b


class Percent(float):
    pass


class Times(float):
    pass


def cell(value):
    if value is None:
        return ""
    if isinstance(value, str):
        return value
    if isinstance(value, Percent):
        return f"{value:.0f} %"
    if isinstance(value, Times):
        return f"{value:.1f} x"
    if value >= 100:
        return f"{value:.0f} ms"
    if value >= 10:
        return f"{value:.1f} ms"
    return f"{value:.2f} ms"


def ratio(new, old):
    if isinstance(new, (int, float)) and isinstance(old, (int, float)) and old > 0:
        if isinstance(new, (Percent, Times)):
            return ""
        return f"{new / old:.2f}"
    return ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="a build folder, e.g. build/release")
    parser.add_argument("--against", help="a second build folder, run in turn for comparison")
    parser.add_argument("--quick", action="store_true", help="fewer runs and no 3840 x 2160")
    opts = parser.parse_args()
    builds = [Build(opts.build)] + ([Build(opts.against)] if opts.against else [])
    for b in builds:
        if not os.access(b.program, os.X_OK):
            sys.exit(f"no program at {b.program}: build it first")
    started = time.monotonic()
    columns = []  # for each build, its rows (section, what, value[, budget])
    for b in builds:
        rows = start_up_rows(b, opts.quick)
        rows += explorer_rows(b, opts.quick)
        rows += generator_rows(b, opts.quick)
        columns.append(rows)
    for rows, extra in zip(columns, window_rows(builds, opts.quick)):
        rows += extra

    heads = ["", "measurement", opts.build] + ([opts.against, "ratio"] if opts.against else [])
    heads.append("budget")
    lines = []
    for i, row in enumerate(columns[0]):
        section, what, value = row[:3]
        budget = row[3] if len(row) > 3 else None
        line = [section if i == 0 or columns[0][i - 1][0] != section else "", what, cell(value)]
        if opts.against:
            other = columns[1][i][2]
            line += [cell(other), ratio(value, other)]
        line.append(cell(budget) if budget is not None else "")
        lines.append(line)
    widths = [max(len(str(x)) for x in col) for col in zip(heads, *lines)]
    print("  ".join(h.ljust(w) for h, w in zip(heads, widths)).rstrip())
    print("  ".join("-" * w for w in widths))
    for line in lines:
        print("  ".join(x.ljust(w) for x, w in zip(line, widths)).rstrip())
    print(f"\n({time.monotonic() - started:.0f} s; medians; ratio = {opts.build} / {opts.against})"
          if opts.against else f"\n({time.monotonic() - started:.0f} s; medians)")


if __name__ == "__main__":
    main()
