#!/usr/bin/env python3
"""Prints the performance table: each figure of the game beside the bare program of the same
libraries, measured in the same run (ratios hold from machine to machine, absolute times drift).

    python3 tools/bench_table.py BUILD_DIR

Window figures need a display: the one in DISPLAY, or a private Xvfb started here when the
machine has one; without either they are reported as skipped."""

import json
import os
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
BENCH = os.path.join(BUILD, "hoophop_bench")
GAME = os.path.join(BUILD, "hoophop")
BARE_WINDOW = os.path.join(BUILD, "hoophop_bare_window")
BARE_START = os.path.join(BUILD, "hoophop_bare_start")
REPETITIONS = 5
GAME_SECONDS = 60  # a whole game in a window: its worst frame and its peak memory
BARE_SECONDS = 20
WINDOW = (1080, 1920)  # the accelerated window: memory and worst frame
SOFTWARE_WINDOWS = ((1035, 1840), (1440, 2560))  # a window a little smaller, and a large one
FRAME_GOAL_MS = 16.7  # no frame after the first over one display refresh


def start_display():
    """A display for the window figures: DISPLAY, else a private Xvfb big enough for the
    largest window measured."""
    if os.environ.get("DISPLAY"):
        return os.environ["DISPLAY"], None
    try:
        read, write = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x2800x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 16).decode().strip()
        os.close(read)
        return (":" + number, xvfb) if number else (None, xvfb)
    except FileNotFoundError:
        return None, None


def bench(filter_, env=None):
    """Median CPU and real times (ms) per benchmark name."""
    out = subprocess.run(
        [BENCH, "--benchmark_filter=" + filter_, "--benchmark_repetitions=%d" % REPETITIONS,
         "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
        env=env, capture_output=True, text=True, check=False)
    figures = {}
    try:
        data = json.loads(out.stdout)
    except json.JSONDecodeError:
        print("bench: hoophop_bench gave no results (exit %d): %s"
              % (out.returncode, out.stderr.strip()[-400:]), file=sys.stderr)
        return figures
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            figures[b["run_name"]] = {"error": b.get("error_message", "error")}
            continue
        if b.get("aggregate_name") != "median":
            continue
        k = scale[b.get("time_unit", "ns")]
        figures[b["run_name"]] = {"cpu": b["cpu_time"] * k, "real": b["real_time"] * k}
    return figures


def process_ms(cmd, runs=15):
    """Median wall time (ms) of a whole program run, exec to exit."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        if subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
            return None
        times.append((time.perf_counter() - start) * 1e3)
    return sorted(times)[len(times) // 2]


def peak_run(cmd, env):
    """Runs a program to its end: its peak resident memory (MB, the process's maximum, from
    /usr/bin/time) and its last JSON line."""
    with tempfile.NamedTemporaryFile("r") as peak:
        out = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + cmd, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            mb = int(peak.read().split()[-1]) / 1024.0
        except (ValueError, IndexError):
            mb = None
    lines = [l for l in out.stdout.splitlines() if l.startswith("{")]
    return mb, (json.loads(lines[-1]) if lines else {})


def game_cmd(data_dir, seconds, window):
    return [GAME, "--start", "game", "--autoplay", "--seconds", str(seconds), "--summary",
            "--window", "%dx%d" % window, "--data-dir", data_dir]


def frames_ms(summary):
    """p50, p99 and the worst frame after the first (ms) of a summary's frameCpuUs."""
    cpu = (summary or {}).get("frameCpuUs", {})
    return tuple(cpu[k] / 1000.0 if k in cpu else None for k in ("p50", "p99", "max"))


def game_run(seconds, window, env):
    with tempfile.TemporaryDirectory() as d:
        return peak_run(game_cmd(d, seconds, window), env)


def bare_run(window, env):
    return peak_run([BARE_WINDOW, str(BARE_SECONDS), str(window[0]), str(window[1])], env)


def main():
    rows = []
    names = ("BM_BootToFirstFrame|BM_BareBoot|BM_GameFrame|BM_BareBox2DStep|BM_BattleFrame|"
             "BM_BareBox2DStepBattle")
    display, xvfb = start_display()
    try:
        env = dict(os.environ)
        if display:
            env["DISPLAY"] = display
        f = bench("^(%s|BM_WindowFrame)$" % names, env)
        soft_env = dict(env, SDL_RENDER_DRIVER="software")
        fs = bench("^BM_WindowFrame$", soft_env) if display else {}

        def t(name, kind="cpu"):
            return f.get(name, {}).get(kind)

        # The bare start is a whole program (exec, libraries loaded, SDL up, one frame shown);
        # the same steps inside a running process are given beside it.
        boot, bare_start = t("BM_BootToFirstFrame", "real"), process_ms([BARE_START])
        rows.append(("BM_BootToFirstFrame (headless)", fmt(boot, "ms"),
                     "SDL init + dummy window + first present: %s (in a running process: %s)"
                     % (fmt(bare_start, "ms"), fmt(t("BM_BareBoot", "real"), "ms")),
                     "<= 2x the bare start", ok(boot, bare_start and 2 * bare_start)))

        # Windows: the game beside a bare SDL window of the same size drawing sprites, with the
        # accelerated renderer (Mesa's software GL where there is no GPU) and SDL's software one.
        gl = bare_gl = soft_runs = None
        if display:
            gl = game_run(GAME_SECONDS, WINDOW, env)
            bare_gl = bare_run(WINDOW, env)
            soft_runs = []
            for i, size in enumerate(SOFTWARE_WINDOWS):
                seconds = GAME_SECONDS if i == 0 else BARE_SECONDS
                soft_runs.append((size, seconds, game_run(seconds, size, soft_env),
                                  bare_run(size, soft_env)))
        peak, bare_peak = (gl or (None,))[0], (bare_gl or (None,))[0]
        rows.append(("peak resident memory, window %dx%d, a %d s game" % (WINDOW + (GAME_SECONDS,)),
                     fmt(peak, "MB"), "bare SDL window of the same size drawing sprites: %s"
                     % fmt(bare_peak, "MB"), "<= bare + 30 MB",
                     ok(peak, bare_peak and bare_peak + 30)))
        worst = frames_ms(gl and gl[1])[2]
        rows.append(("worst frame after the first, window %dx%d, accelerated" % WINDOW,
                     fmt(worst, "ms"), "bare window: %s" % fmt(frames_ms(bare_gl and bare_gl[1])[2], "ms"),
                     "<= %.1f ms" % FRAME_GOAL_MS, ok(worst, FRAME_GOAL_MS)))
        for size, seconds, game, bare in soft_runs or [(s, 0, None, None) for s in SOFTWARE_WINDOWS]:
            p50, p99, worst = frames_ms(game and game[1])
            b50, b99, _ = frames_ms(bare and bare[1])
            rows.append(("frame with SDL's software renderer, window %dx%d" % size,
                         "%s p50, %s p99" % (fmt(p50, "ms"), fmt(p99, "ms")),
                         "bare window: %s p50, %s p99" % (fmt(b50, "ms"), fmt(b99, "ms")),
                         "p99 <= 12 ms", ok(p99, 12)))
            if seconds == GAME_SECONDS:
                rows.append(("worst frame after the first, window %dx%d, software" % size,
                             fmt(worst, "ms"), "-", "<= %.1f ms" % FRAME_GOAL_MS,
                             ok(worst, FRAME_GOAL_MS)))
        window_soft = fs.get("BM_WindowFrame", {}).get("cpu")
        rows.append(("BM_WindowFrame (software, 1080x1920)", fmt(window_soft, "ms") + " CPU", "-",
                     "reported", "-"))

        for frame, bare in (("BM_GameFrame", "BM_BareBox2DStep"),
                            ("BM_BattleFrame", "BM_BareBox2DStepBattle")):
            a, b = t(frame), t(bare)
            ratio = a / b if a and b else None
            rows.append(("%s / %s" % (frame, bare), fmt(ratio, "x"),
                         "%s %s beside %s" % (frame, fmt(a and a * 1e3, "us"), fmt(b and b * 1e3, "us")),
                         "<= 3x", ok(ratio, 3)))

        window = t("BM_WindowFrame")
        err = f.get("BM_WindowFrame", {}).get("error")
        rows.append(("BM_WindowFrame (the window's own renderer)",
                     err or fmt(window, "ms") + " CPU", "-", "reported", "-"))
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()

    widths = [max(len(str(r[i])) for r in rows + [HEADER]) for i in range(len(HEADER))]
    for r in [HEADER, tuple("-" * w for w in widths)] + rows:
        print("| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |")


HEADER = ("figure", "now", "bare limit beside it", "goal", "met")


def fmt(value, unit):
    if value is None:
        return "skipped"
    if unit == "x":
        return "%.2fx" % value
    return "%.1f %s" % (value, unit) if value >= 10 else "%.2f %s" % (value, unit)


def ok(value, limit):
    if value is None or not limit:
        return "-"
    return "yes" if value <= limit else "NO"


if __name__ == "__main__":
    main()
