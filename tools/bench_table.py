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
WINDOW_SECONDS = 20  # each window run; memory is read 15 s in, once the game has settled
MEMORY_AT = 15


def start_display():
    """A display for the window figures: DISPLAY, else a private Xvfb big enough for a
    1080x1920 window at its full size."""
    if os.environ.get("DISPLAY"):
        return os.environ["DISPLAY"], None
    try:
        read, write = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1200x2100x24", "-nolisten", "tcp"],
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


def resident_mb(cmd, env):
    """Resident memory (MB) of a program MEMORY_AT seconds into its run, the part of it that is
    the program's own (anonymous: not pages of its libraries, which the system may drop under
    pressure), and its last line."""
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    time.sleep(MEMORY_AT)
    rss = anon = None
    try:
        with open("/proc/%d/status" % proc.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    rss = int(line.split()[1]) / 1024.0
                if line.startswith("RssAnon:"):
                    anon = int(line.split()[1]) / 1024.0
    except OSError:
        pass
    out, _ = proc.communicate()
    lines = [l for l in out.splitlines() if l.startswith("{")]
    return (rss, anon), (json.loads(lines[-1]) if lines else None)


def game_cmd(data_dir, seconds):
    return [GAME, "--start", "game", "--autoplay", "--seconds", str(seconds), "--summary",
            "--data-dir", data_dir]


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
                     "<= 3x the bare start", ok(boot, bare_start and 3 * bare_start)))

        mem = bare_mem = (None, None)
        soft = None
        if display:
            with tempfile.TemporaryDirectory() as d:
                mem, _ = resident_mb(game_cmd(d, WINDOW_SECONDS), env)
            bare_mem, _ = resident_mb([BARE_WINDOW, str(WINDOW_SECONDS), "1080", "1920"], env)
            with tempfile.TemporaryDirectory() as d:
                _, soft = resident_mb(game_cmd(d, WINDOW_SECONDS), soft_env)
        rows.append(("resident memory, window 1080x1920, a game running",
                     "%s (own %s)" % (fmt(mem[0], "MB"), fmt(mem[1], "MB")),
                     "bare SDL window of the same size drawing sprites: %s (own %s)"
                     % (fmt(bare_mem[0], "MB"), fmt(bare_mem[1], "MB")),
                     "<= bare + 30 MB", ok(mem[0], bare_mem[0] and bare_mem[0] + 30)))

        cpu = (soft or {}).get("frameCpuUs", {})
        p50 = cpu.get("p50") and cpu["p50"] / 1000.0
        p99 = cpu.get("p99") and cpu["p99"] / 1000.0
        window_soft = fs.get("BM_WindowFrame", {}).get("cpu")
        rows.append(("frame with SDL's software renderer, window 1080x1920",
                     "%s p50, %s p99" % (fmt(p50, "ms"), fmt(p99, "ms")),
                     "BM_WindowFrame (software): " + fmt(window_soft, "ms"),
                     "p99 <= 16 ms", ok(p99, 16)))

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
