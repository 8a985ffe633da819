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
    ("cosh fully zoomed in (32 iterations a pixel)", 640, 0): 40,
}

SIZES = [(640, 480), (1920, 1080), (3840, 2160)]
EXPLORER_BENCHMARKS = [
    ("mandel first view", "BM_MandelFirstView"),
    ("mandel 30-PgDn zoom", "BM_MandelZoomed"),
    ("cosh first view", "BM_CoshFirstView"),
    ("cosh 30-PgDn zoom", "BM_CoshZoomed"),
    ("cosh fully zoomed in (32 iterations a pixel)", "BM_CoshZoomedIn"),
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


# A row: (section, what, measure, budget); measure(build) gives a figure or the reason there is
# none. With two builds each row measures one and then the other, so that a drift of the
# machine's speed touches both alike.


def start_up_rows(quick):
    runs = 10 if quick else 40
    env = headless_env()

    def trivial(b):
        if not os.access(b.trivial, os.X_OK):
            return "not in this build"
        return process_ms([b.trivial], runs, env)

    return [
        ("start-up", "trivial C++ program", trivial, None),
        ("start-up", "--version", lambda b: process_ms([b.program, "--version"], runs, env), None),
        ("start-up", "menu then quit (headless)",
         lambda b: process_ms([b.program, "--headless", "--keys", "4"], runs, env), None),
    ]


def explorer_rows(quick):
    rows = []
    for label, bench in EXPLORER_BENCHMARKS:
        for width, height in SIZES:
            if quick and width > 1920:
                continue
            repetitions = {640: 5, 1920: 3}.get(width, 1)
            for threads in (1, 0):
                name = f"{bench}/w:{width}/h:{height}/threads:{threads}/manual_time"
                what = f"{label} {width} x {height}, " + ("1 thread" if threads else "all threads")
                rows.append(("explorers", what, benchmark(name, repetitions, 0.01),
                             BUDGETS.get((label, width, threads))))
    for args, what in (("0/colour:1", "one point"), ("1/colour:1", "a column (lanes)")):
        rows.append(("explorers", f"mandel pixels 1920 x 1080 first view, 1 core, {what}",
                     benchmark(f"BM_MandelPoints/column:{args}", 3), None))
    # The cosh pixels of the views users see (vf_bench also reports the time per iteration).
    for view, where in ((0, "first view"), (1, "30-PgDn zoom")):
        for lanes, what in ((0, "one point"), (1, "eight lanes")):
            rows.append(("explorers", f"cosh pixels 640 x 480 {where}, 1 core, {what}",
                         benchmark(f"BM_CoshIteration/view:{view}/lanes:{lanes}", 3), None))
    return rows


def generator_rows(quick):
    repetitions = 1 if quick else 3
    rows = []
    for g in GENERATORS:
        rows.append(("generators", f"{g}, default clock",
                     benchmark(f"BM_Generator/{g}", repetitions, 0.2), None))
        rows.append(("generators", f"{g}, full-budget pass",
                     benchmark(FULL_PASS[g], repetitions, 0.2), 20))
    return rows


def benchmark(name, repetitions, min_time=None, env=None):
    return lambda b: b.run_benchmark(name, repetitions, min_time, env)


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


def window_rows(display, quick):
    """The window's share of the drawing time at scale 1 and 2, and the big cosh view."""
    share = "window share of 21 show drawings 640 x 480, scale {} (%)"
    in_process = "window share of an orbit drawing in-process, scale 2 (%)"
    big_view = "cosh first view 2560 x 2560, {} (drawing: start and quit subtracted)"
    ratio_view = "cosh first view 2560 x 2560, window / headless"
    if display is None:
        def why(b):
            return "not measured: no Xvfb"
        return [("window", what, why, None) for what in (
            share.format(1), share.format(2), in_process, big_view.format("headless"),
            big_view.format("window"), ratio_view)]
    runs = 1 if quick else 3
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    big = ["--size", "2560x2560"]
    cache = {}

    def drawing(b, args, keys, runs=runs):
        """A run's time less that of starting and quitting at once, memoised per build."""
        key = (b.folder, tuple(args), keys)
        if key not in cache:
            def timed(keys):
                return process_ms([b.program, "--mute", "--clock", "1000", *args, "--keys", keys],
                                  runs, env=env, timeout=WINDOW_TIMEOUT_S, warmup=0)
            cache[key] = difference(timed(keys), timed("4"))
        return cache[key]

    show = "1" + "p" * 20 + "<Esc>4"  # a show picture and 20 redraws of it, the menu, quit

    def show_share(scale):
        def measure(b):
            return share_of(drawing(b, ["--scale", str(scale)], show),
                            drawing(b, ["--headless"], show))
        return measure

    def orbit_share(b):  # the window's own benchmarks, where this build has them
        return share_of(b.run_benchmark("Draw/window/real_time", runs, env=env),
                        b.run_benchmark("Draw/headless/real_time", runs))

    cosh = "3<Esc>4"  # the first view drawn, the menu, quit

    def cosh_alone(b):
        return drawing(b, ["--headless", *big], cosh)

    def cosh_shown(b):
        return drawing(b, ["--scale", "1", *big], cosh, runs=1)

    def cosh_times(b):
        alone, shown = cosh_alone(b), cosh_shown(b)
        if isinstance(alone, str):
            return ""
        if isinstance(shown, str):  # stopped: at least that many times
            return f"over {WINDOW_TIMEOUT_S * 1e3 / alone:.0f} x" if shown.startswith("over") else ""
        return Times(shown / alone)

    return [
        ("window", share.format(1), show_share(1), None),
        ("window", share.format(2), show_share(2), Percent(5)),
        ("window", in_process, orbit_share, Percent(5)),
        ("window", big_view.format("headless"), cosh_alone, None),
        ("window", big_view.format("window"), cosh_shown, None),
        ("window", ratio_view, cosh_times, Times(1.5)),
    ]


def share_of(shown, alone):
    """How much longer, in per cent, `shown` took than `alone`, or why that is not known."""
    for v in (shown, alone):
        if isinstance(v, str):
            return v if v.startswith("not") else f"not measured: {v}"
    return Percent(100 * (shown / alone - 1))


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
    if isinstance(new, (Percent, Times)) or isinstance(new, str) or isinstance(old, str):
        return ""
    return f"{new / old:.2f}" if old > 0 else ""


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
    xvfb = Xvfb()
    try:
        rows = start_up_rows(opts.quick) + explorer_rows(opts.quick) + generator_rows(opts.quick)
        rows += window_rows(xvfb.display, opts.quick)
        lines = []
        for i, (section, what, measure, budget) in enumerate(rows):
            values = [measure(b) for b in builds]
            line = [section if i == 0 or rows[i - 1][0] != section else "", what, cell(values[0])]
            if opts.against:
                line += [cell(values[1]), ratio(values[0], values[1])]
            lines.append(line + [cell(budget)])
    finally:
        xvfb.close()
    heads = ["", "measurement", opts.build] + ([opts.against, "ratio"] if opts.against else [])
    heads.append("budget")
    widths = [max(len(str(x)) for x in col) for col in zip(heads, *lines)]
    print("  ".join(h.ljust(w) for h, w in zip(heads, widths)).rstrip())
    print("  ".join("-" * w for w in widths))
    for line in lines:
        print("  ".join(x.ljust(w) for x, w in zip(line, widths)).rstrip())
    note = f"; ratio = {opts.build} / {opts.against}" if opts.against else ""
    print(f"\n({time.monotonic() - started:.0f} s; medians{note})")


if __name__ == "__main__":
    main()
