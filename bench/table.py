#!/usr/bin/env python3
"""Runs the benchmarks of one build (and, with --against, of a second one) and prints one table.

    bench/table.py BUILD [--against OTHER_BUILD] [--quick]

BUILD is a build folder (build/release): its vgafractals and bench/vf_bench are run. Rows:
- start-up: whole processes (a trivial C++ program, --version, the menu then quit), the median
  wall time of many runs;
- the explorers' views at 640 x 480, 1920 x 1080 and 3840 x 2160 on one thread and on all, and
  the Mandelbrot pixels alone on one core;
- each generator's pass with the benchmarks' default clock and with a clock whose pass runs its
  whole budget (the heaviest pass known for it), with the processor time of the same runs (CPU);
- the window under Xvfb, timed inside the process against the same drawing headless: the
  window's share of the time that 21 drawings of a show picture and an orbit take at scale 1 and
  2, and the hyperbolic cosine first view at 2560 x 2560 and 8192 x 8192.
- PNG writing alone: the explorers' posters at K = 16 and at 16000 x 12000, and 3840 x 2160
  screens;
- the explorers' posters of the first view drawn alone (the rows handed to nothing), on all
  threads;
- the memory a 16000 x 12000 explorer poster takes: the whole process's maximum resident size
  (what `/usr/bin/time -f %M` reports), for both explorers, mirrored and not;
- the window's start: from starting the program under Xvfb to its menu on view (the window's
  pixels read back from the X server until they are the menu's), in a UTF-8 locale and in C.
A row a build cannot measure says why instead of a figure. Each row is measured again (a few
times at most) until its figures agree within a tenth; it shows their median and their spread.
A row with a budget says whether the figure met it (and, where its wall time missed it, whether
its processor time did). The table begins with the processor and the
machine's load, and ends with the load seen while it ran: the machine may be shared, so compare
builds with --against (run in turn on the same machine) rather than with figures taken at other
times.
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

# Budgets of the development machine (ms), shown beside the figures they apply to: (label,
# width, threads), threads 0 for all.
BUDGETS = {
    ("mandel first view", 640, 0): 0.15,
    ("mandel first view", 1920, 0): 1,
    ("mandel 30-PgDn zoom", 640, 0): 0.15,
    ("mandel 30-PgDn zoom", 1920, 0): 1,
    ("cosh first view", 640, 0): 8,
    ("cosh fully zoomed in (32 iterations a pixel)", 640, 0): 25,
    ("cosh fully zoomed in (32 iterations a pixel)", 640, 1): 250,
}

# A row is measured again until its figures differ by at most this share of their median, or it
# has been measured this many times (fewer with --quick).
SPREAD = 0.10
ROUNDS = 5
QUICK_ROUNDS = 3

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

# The window's benchmarks are stopped after this long (a window that starves its drawing can take
# minutes).
WINDOW_TIMEOUT_S = 900


class Build:
    def __init__(self, folder):
        self.folder = folder
        self.program = os.path.join(folder, "vgafractals")
        self.bench = os.path.join(folder, "bench", "vf_bench")
        self.trivial = os.path.join(folder, "bench", "vf_trivial")
        self.first_frame = os.path.join(folder, "bench", "vf_first_frame")
        self._names = None

    def benchmark_names(self):
        if self._names is None:
            self._names = set()
            if os.access(self.bench, os.X_OK):
                out = subprocess.run([self.bench, "--benchmark_list_tests=true"],
                                     capture_output=True, text=True).stdout
                self._names = set(out.split())
        return self._names

    def run_benchmark(self, name, repetitions, min_time=None, env=None, with_cpu=False):
        """The median real (or manual) time in ms of one vf_bench benchmark, or a reason; with
        `with_cpu` (a benchmark whose work is all on its own thread) a Timed, with the processor
        time of the same runs."""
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
        runs = [r for r in results
                if r.get("run_type") == "iteration" and "error_occurred" not in r]
        if not runs:
            return "the benchmark failed"
        if not with_cpu:
            return statistics.median(ms(r) for r in runs)
        return median_figure([Timed(ms(r), cpu_ms(r)) for r in runs])


    def run_benchmarks(self, names, repetitions, env):
        """The real (or manual) times in ms of several vf_bench benchmarks run together, each
        `repetitions` times, all the runs in random order: by name, a list of (place in the
        order, time); or the reason none could be run. A benchmark that failed or is not in this
        build is left out."""
        if not os.access(self.bench, os.X_OK):
            return "no vf_bench in this build"
        present = [n for n in names if n in self.benchmark_names()]
        if not present:
            return "not in this build"
        pattern = "|".join(escape(n) for n in present)
        try:
            run = subprocess.run(
                [self.bench, f"--benchmark_filter=^({pattern})$",
                 f"--benchmark_repetitions={repetitions}",
                 "--benchmark_enable_random_interleaving=true", "--benchmark_format=json"],
                capture_output=True, text=True, env=env, timeout=WINDOW_TIMEOUT_S)
        except subprocess.TimeoutExpired:
            return f"not measured: over {WINDOW_TIMEOUT_S} s"
        try:
            results = json.loads(run.stdout)["benchmarks"]
        except (ValueError, KeyError):
            return "the benchmarks failed"
        times = {}
        for place, r in enumerate(results):  # reported in the order they ran
            if r.get("run_type") == "iteration" and "error_occurred" not in r:
                times.setdefault(r["run_name"], []).append((place, ms(r)))
        return times


def escape(name):
    return "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in name)


def ms(result):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[result["time_unit"]]
    return result["real_time"] * scale


def cpu_ms(result):
    """The processor time of the benchmark's own thread (a measure of the work done that a
    busy machine does not lengthen as it does the wall time), in ms."""
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[result["time_unit"]]
    return result["cpu_time"] * scale


class Timed(float):
    """A wall time in ms with the processor time of the same runs (`cpu`, ms)."""

    def __new__(cls, wall, cpu):
        figure = super().__new__(cls, wall)
        figure.cpu = cpu
        return figure


def median_figure(figures):
    """The median of figures; for Timed ones, the wall and processor times of the same runs."""
    ordered = sorted(figures)
    middle = len(ordered) // 2
    if len(ordered) % 2:
        return ordered[middle]
    a, b = ordered[middle - 1], ordered[middle]
    if isinstance(a, Timed) and isinstance(b, Timed):
        return Timed((a + b) / 2, (a.cpu + b.cpu) / 2)
    return same_kind((a + b) / 2, a)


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
# none. With two builds each row measures one and then the other, in turn until both have
# settled, so that a drift of the machine's speed touches both alike.


def start_up_rows(quick):
    runs = 10 if quick else 40
    env = headless_env()

    def trivial(b):
        if not os.access(b.trivial, os.X_OK):
            return "not in this build"
        return process_ms([b.trivial], runs, env)

    def menu(b):
        return process_ms([b.program, "--headless", "--keys", "4"], runs, env)

    def over_trivial(b):
        """The menu's run less the trivial program's, measured one after the other."""
        reference = trivial(b)
        whole = menu(b)
        if isinstance(reference, str) or isinstance(whole, str):
            return reference if isinstance(reference, str) else whole
        return whole - reference

    return [
        ("start-up", "trivial C++ program", trivial, None),
        ("start-up", "--version", lambda b: process_ms([b.program, "--version"], runs, env), None),
        ("start-up", "menu then quit (headless)", menu, None),
        ("start-up", "menu then quit (headless), over the trivial program", over_trivial, 1.5),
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
                     benchmark(f"BM_Generator/{g}", repetitions, 0.2, with_cpu=True), 20))
        rows.append(("generators", f"{g}, full-budget pass",
                     benchmark(FULL_PASS[g], repetitions, 0.2, with_cpu=True), 20))
    return rows


def png_rows(quick):
    """PNG writing alone (bench/png_bench.cpp): pictures the program drew, encoded and written."""
    rows = []
    for name, what, budget in (
            ("mandel_poster_k16", "mandel poster K = 16 (10240 x 7680)", None),
            ("mandel_poster_16000x12000", "mandel poster 16000 x 12000", 500),
            ("cosh_poster_16000x12000", "cosh poster 16000 x 12000", 500),
            ("mandel_4k", "mandel screen 3840 x 2160", 15),
            ("cosh_4k", "cosh screen 3840 x 2160", 15),
            ("hoppy_4k", "hoppy screen 3840 x 2160", 15)):
        if quick and "poster" in name and "k16" not in name:
            continue
        rows.append(("PNG writing", what, benchmark(f"BM_WritePng/{name}/real_time", 3), budget))
    return rows


def poster_drawing_rows(quick):
    """The posters' drawing alone (bench/explorers_bench.cpp): no PNG encoding."""
    rows = [("posters", "mandel poster K = 16 (10240 x 7680), all threads",
             benchmark("BM_MandelPoster/k:16/real_time", 5), 25)]
    if not quick:
        rows += [("posters", "mandel poster K = 25 (16000 x 12000), all threads",
                  benchmark("BM_MandelPoster/k:25/real_time", 3), None),
                 ("posters", "cosh poster K = 16 (10240 x 7680), all threads",
                  benchmark("BM_CoshPoster/k:16/real_time", 3), None)]
    return rows


# The explorers' views of the poster memory rows: the first views (mirrored) and after two PgDn.
POSTER_VIEWS = [
    ("mandel first view (mirrored)", "2"),
    ("mandel after 2 PgDn", "2 <PgDn><PgDn><Enter> "),
    ("cosh first view (mirrored)", "3"),
    ("cosh after 2 PgDn", "3 <PgDn><PgDn><Enter> "),
]


def peak_rss_mb(argv, timeout):
    """The largest resident size (maximum RSS) in MB that a whole process reached: its program,
    libraries, thread stacks and every buffer, as `/usr/bin/time -f %M` reports it."""
    try:
        proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=headless_env())
    except OSError as e:
        return f"failed: {e}"
    timer = threading.Timer(timeout, proc.kill)
    timer.start()
    try:
        _, status, usage = os.wait4(proc.pid, 0)
    finally:
        timer.cancel()
    proc.returncode = 0  # reaped here
    if os.WIFSIGNALED(status):
        return f"over {timeout} s"
    if os.waitstatus_to_exitcode(status) != 0:
        return f"failed with status {os.waitstatus_to_exitcode(status)}"
    return Megabytes(usage.ru_maxrss / 1024)  # KB on Linux


def poster_memory_rows(quick):
    """The peak memory of a 16000 x 12000 poster (scale 25 of 640 x 480) written at the end of a
    headless run, drawing and PNG writing together."""
    rows = []
    for what, keys in POSTER_VIEWS:
        if quick and what.startswith("cosh"):
            continue

        def measure(b, keys=keys):
            with tempfile.TemporaryDirectory() as folder:
                return peak_rss_mb([b.program, "--headless", "--clock", "1000", "--keys", keys,
                                    "--poster", os.path.join(folder, "poster.png"),
                                    "--poster-scale", "25"], timeout=300)

        rows.append(("poster memory", f"16000 x 12000 poster, {what}, maximum RSS", measure,
                     Megabytes(64)))
    return rows


def first_frame_ms(b, helper, display, runs, lang):
    """The median time from the start of the program with a window to its menu on view, timed
    by vf_first_frame `helper` (it times any build's program: every build is timed by the same
    one, the first build's where it has one), in the locale `lang`."""
    if not helper:
        return "no vf_first_frame in any build"
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    env.pop("WAYLAND_DISPLAY", None)
    # The same locale on every run: opening the window reads the X input method's compose table
    # of the locale, half a megabyte for a UTF-8 locale and none for C, some milliseconds of the
    # start.
    env["LANG"] = lang
    for name in ("LC_ALL", "LC_CTYPE"):
        env.pop(name, None)
    times = []
    for _ in range(runs):
        run = subprocess.run([helper, b.program, "--scale", "1"], capture_output=True,
                             text=True, env=env, timeout=60)
        if run.returncode != 0:
            return "failed: " + (run.stderr.strip() or f"status {run.returncode}")
        times.append(float(run.stdout))
    return statistics.median(times)


def window_start_rows(display, quick, builds):
    what = "start to the menu on view, 640 x 480 under Xvfb"
    if display is None:
        return [("window", what, lambda b: "not measured: no Xvfb", 40)]
    runs = 5 if quick else 11
    helper = next((b.first_frame for b in builds if os.access(b.first_frame, os.X_OK)), None)
    # In a UTF-8 locale, as on a desktop (the budget's); in C, the same start without the compose
    # table, which tells how much of it that table is.
    return [("window", what, lambda b: first_frame_ms(b, helper, display, runs, "C.UTF-8"), 40),
            ("window", what + ", C locale",
             lambda b: first_frame_ms(b, helper, display, runs, "C"), None)]


def benchmark(name, repetitions, min_time=None, env=None, with_cpu=False):
    return lambda b: b.run_benchmark(name, repetitions, min_time, env, with_cpu)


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
    """The window's cost on the drawing itself, timed inside the process (bench/present_bench.cpp):
    the show's drawings and an orbit at 640 x 480, and the cosh first view at 2560 x 2560 and
    8192 x 8192, each against the same drawing headless."""
    share = "window share of 21 show drawings 640 x 480, scale {} (%)"
    in_process = "window share of an orbit drawing, scale {} (%)"
    view = "cosh first view {0} x {0}, {1} (drawing to the picture wait)"
    ratio_view = "cosh first view {0} x {0}, window / headless"
    shows = {1: "ShowDrawings/window-scale-1", 2: "ShowDrawings/window-scale-2"}
    orbits = {1: "Draw/window-scale-1/real_time", 2: "Draw/window/real_time"}
    rows = [(share.format(scale), ("shows", scale), Percent(5) if scale == 2 else None)
            for scale in (1, 2)]
    rows += [(in_process.format(scale), ("orbits", scale), Percent(5) if scale == 2 else None)
             for scale in (1, 2)]
    for size in (2560, 8192):
        rows += [(view.format(size, "headless"), ("view", size, "headless"), None),
                 (view.format(size, "window"), ("view", size, "window"), None),
                 (ratio_view.format(size), ("ratio", size), Times(1.5))]
    if display is None:
        return [("window", what, lambda b: "not measured: no Xvfb", budget)
                for what, _, budget in rows]
    runs = 3 if quick else 9
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")

    def first_view(size, where):
        iterations = 1 if size > 2560 else 3
        return f"CoshFirstView/{where}/w:{size}/h:{size}/iterations:{iterations}/manual_time"

    def show(where):
        return f"{where}/iterations:3/manual_time"

    # One run of vf_bench per build measures every window benchmark and the headless ones they are
    # compared with, their repetitions all in random order.
    names = ([show("ShowDrawings/headless")] + [show(n) for n in shows.values()] +
             ["Draw/headless/real_time"] + list(orbits.values()) +
             [first_view(size, where) for size in (2560, 8192) for where in ("headless", "window")])
    cache = {}

    def times(b):
        if b.folder not in cache:
            cache[b.folder] = b.run_benchmarks(names, runs, env)
        return cache[b.folder]

    def paired(b, shown, alone):
        """The median of shown / alone over the runs of `shown`, each against the run of `alone`
        nearest it in time, so that a drift of the machine's speed touches both alike."""
        t = times(b)
        if isinstance(t, str):
            return t
        if shown not in t or alone not in t:
            return "not in this build"
        return statistics.median(
            s / min(t[alone], key=lambda run: abs(run[0] - place))[1] for place, s in t[shown])

    def measure(key):
        def figure(b):
            if key[0] == "shows":
                return percent(paired(b, show(shows[key[1]]), show("ShowDrawings/headless")))
            if key[0] == "orbits":
                return percent(paired(b, orbits[key[1]], "Draw/headless/real_time"))
            if key[0] == "ratio":
                r = paired(b, first_view(key[1], "window"), first_view(key[1], "headless"))
                return r if isinstance(r, str) else Times(r)
            t = times(b)
            if isinstance(t, str):
                return t
            name = first_view(key[1], key[2])
            return statistics.median(s for _, s in t[name]) if name in t else "not in this build"
        return figure

    return [("window", what, measure(key), budget) for what, key, budget in rows]


def percent(ratio):
    """A ratio as how much longer, in per cent, or the reason it is not known."""
    return ratio if isinstance(ratio, str) else Percent(100 * (ratio - 1))


class Percent(float):
    pass


class Times(float):
    pass


class Megabytes(float):
    pass


class Once:
    """A measure that is not repeated: its figure is already the median of many runs made
    together (and repeating it would repeat them all)."""

    def __init__(self, measure):
        self.measure = measure

    def __call__(self, b):
        return self.measure(b)


def same_kind(value, like):
    return type(like)(value) if isinstance(like, (Percent, Times, Megabytes)) else value


class Settled:
    """A row's figure for one build: the median of its last figures, their spread (a share of
    the median; None when measured once) and how many times it was measured."""

    def __init__(self, value, spread, rounds):
        self.value, self.spread, self.rounds = value, spread, rounds


def settle(measure, builds, rounds):
    """Measures each build until its last two figures agree within SPREAD, at most `rounds`
    times, the builds in turn (one figure of each, then the next), so that a change in the
    machine's load touches them alike; a reason instead of a figure ends a build's. Gives, for
    each build, its Settled or the reason."""
    if isinstance(measure, Once):
        rounds = 1
    figures = [[] for _ in builds]
    outcome = [None for _ in builds]  # a reason, or True once settled
    for _ in range(rounds):
        for i, b in enumerate(builds):
            if outcome[i] is not None:
                continue
            value = measure(b)
            if isinstance(value, str):
                outcome[i] = value
                continue
            figures[i].append(value)
            if len(figures[i]) >= 2 and spread_of(figures[i][-2:]) <= SPREAD:
                outcome[i] = True
        if all(o is not None for o in outcome):
            break
    settled = []
    for found, reason in zip(figures, outcome):
        if isinstance(reason, str):
            settled.append(reason)
            continue
        last = found[-3:]
        settled.append(Settled(median_figure(last), spread_of(last) if len(last) > 1 else None,
                               len(found)))
    return settled


def spread_of(values):
    middle = statistics.median(values)
    return (max(values) - min(values)) / abs(middle) if middle else 0.0


def verdict(value, budget):
    """Whether a figure met its budget: "met", "missed", or "" without a budget or figure. A
    wall time that missed says whether the processor time met it: on a busy machine the wall
    time waits for the processor, the processor time does not."""
    if budget is None or isinstance(value, str):
        return ""
    if value <= budget:
        return "met"
    if isinstance(value, Timed):
        return "missed, CPU " + ("met" if value.cpu <= budget else "too")
    return "missed"


def cpu_cell(value):
    return cell(value.cpu) if isinstance(value, Timed) else ""


def cell(value):
    if value is None:
        return ""
    if isinstance(value, str):
        return value
    if isinstance(value, Percent):
        return f"{value:.0f} %"
    if isinstance(value, Times):
        return f"{value:.1f} x"
    if isinstance(value, Megabytes):
        return f"{value:.1f} MB"
    if value >= 100:
        return f"{value:.0f} ms"
    if value >= 10:
        return f"{value:.1f} ms"
    return f"{value:.2f} ms"


def spread_cell(settled):
    if isinstance(settled, str) or settled.spread is None:
        return ""
    return f"±{50 * settled.spread:.0f} % ({settled.rounds}x)"


def ratio(new, old):
    if isinstance(new, (Percent, Times)) or isinstance(new, str) or isinstance(old, str):
        return ""
    return f"{new / old:.2f}" if old > 0 else ""


def processor():
    """The processor's model and the number of cores this process may use."""
    model = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
    return model, cores


def load():
    """The load averages over 1, 5 and 15 minutes."""
    return os.getloadavg()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="a build folder, e.g. build/release")
    parser.add_argument("--against", help="a second build folder, run in turn for comparison")
    parser.add_argument("--quick", action="store_true", help="fewer runs and no 3840 x 2160")
    parser.add_argument("--only", metavar="TEXT",
                        help="only the rows whose section or measurement contains TEXT")
    opts = parser.parse_args()
    builds = [Build(opts.build)] + ([Build(opts.against)] if opts.against else [])
    for b in builds:
        if not os.access(b.program, os.X_OK):
            sys.exit(f"no program at {b.program}: build it first")
    model, cores = processor()
    at_start = load()
    print(f"{model}, {cores} cores; load average at the start {at_start[0]:.1f} (1 min), "
          f"{at_start[1]:.1f} (5 min), {at_start[2]:.1f} (15 min)", flush=True)
    rounds = QUICK_ROUNDS if opts.quick else ROUNDS
    started = time.monotonic()
    loads = [at_start[0]]
    xvfb = Xvfb()
    try:
        rows = start_up_rows(opts.quick) + explorer_rows(opts.quick) + generator_rows(opts.quick)
        rows += png_rows(opts.quick)
        rows += poster_drawing_rows(opts.quick) + poster_memory_rows(opts.quick)
        rows += window_start_rows(xvfb.display, opts.quick, builds)
        rows += [(section, what, Once(measure), budget)
                 for section, what, measure, budget in window_rows(xvfb.display, opts.quick)]
        if opts.only:
            rows = [r for r in rows if opts.only.lower() in (r[0] + " " + r[1]).lower()]
        lines = []
        met = missed = 0
        for i, (section, what, measure, budget) in enumerate(rows):
            settled = settle(measure, builds, rounds)
            loads.append(load()[0])
            values = [v if isinstance(v, str) else v.value for v in settled]
            marks = [verdict(v, budget) for v in values]
            met += marks[0] == "met"
            missed += marks[0].startswith("missed")
            line = [section if i == 0 or rows[i - 1][0] != section else "", what, cell(values[0]),
                    spread_cell(settled[0]), cpu_cell(values[0])]
            if opts.against:
                line += [cell(values[1]), spread_cell(settled[1]), cpu_cell(values[1]),
                         ratio(values[0], values[1])]
            lines.append(line + [cell(budget), " / ".join(m for m in marks if m)])
    finally:
        xvfb.close()
    heads = ["", "measurement", opts.build, "spread", "CPU"]
    if opts.against:
        heads += [opts.against, "spread", "CPU", "ratio"]
    heads += ["budget", "met?"]
    widths = [max(len(str(x)) for x in col) for col in zip(heads, *lines)]
    print("  ".join(h.ljust(w) for h, w in zip(heads, widths)).rstrip())
    print("  ".join("-" * w for w in widths))
    for line in lines:
        print("  ".join(x.ljust(w) for x, w in zip(line, widths)).rstrip())
    note = f"; ratio = {opts.build} / {opts.against}" if opts.against else ""
    unmeasured = sum(1 for r in rows if r[3] is not None) - met - missed
    print(f"\n({time.monotonic() - started:.0f} s; medians of the wall time, spread = half the "
          f"range of the last figures of a row, measured at most {rounds} times; CPU = the "
          f"processor time of the benchmark's thread in the same runs{note})")
    print(f"{opts.build}: budgets met {met}, missed {missed}" +
          (f", not measured {unmeasured}" if unmeasured else ""))
    print(f"load average (1 min) while it ran: {min(loads):.1f} to {max(loads):.1f} "
          f"on {cores} cores" +
          ("; the machine was busy, so the figures may be slower than on a quiet one"
           if max(loads) > cores / 2 else ""))


if __name__ == "__main__":
    main()
