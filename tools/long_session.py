#!/usr/bin/env python3
"""Plays the game in a real window for a long while and reads its memory every few seconds, to
show whether memory stays flat. The bot plays; a script starts a new game every 25 s (from the
game-over panel, or through the pause panel), so scenes load again and again.

    python3 tools/long_session.py BUILD_DIR [MINUTES] [LOG]
    python3 tools/long_session.py --report LOG      (the figures of an earlier session's log)

Needs a display (DISPLAY) tall enough for a 1080x1920 window. Prints the resident size and the
game's own (anonymous) part at the first reading, at one minute and at the end; after the first
minute, the lowest and highest reading, the lowest and highest median of each minute, and the
mean of each five minutes. A single reading holds whatever the screen shows at that moment (the
panel at the end of a round is 4 MB, a cheer half a megabyte); a minute's median is the level
the memory keeps, which is what must stay flat."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

EVERY = 5  # seconds between readings

# One round: the game ends on its own within 25 s or is left through the pause panel; the taps
# land on the game-over panel's replay button, then the pause button and the pause card's
# replay button (harmless where nothing is).
ROUND = ["wait 23.5", "tap 540 1120", "wait 1", "tap 100 90", "wait 0.5", "tap 540 1040"]


def status(pid):
    rss = anon = None
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1]) / 1024.0
            elif line.startswith("RssAnon:"):
                anon = int(line.split()[1]) / 1024.0
    return rss, anon


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    minutes = float(sys.argv[2]) if len(sys.argv) > 2 else 30
    log_path = sys.argv[3] if len(sys.argv) > 3 else None
    if not os.environ.get("DISPLAY"):
        sys.exit("long_session: needs a display (DISPLAY)")
    seconds = minutes * 60
    with tempfile.TemporaryDirectory() as d:
        script = os.path.join(d, "session.txt")
        rounds = int(seconds / 25) + 1
        with open(script, "w") as f:
            f.write("\n".join(ROUND * rounds + ["quit"]) + "\n")
        game = subprocess.Popen(
            [os.path.join(build, "hoophop"), "--start", "game", "--autoplay", "--ads", "off",
             "--script", script, "--seconds", str(seconds + 5), "--summary",
             "--data-dir", os.path.join(d, "data")],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        start = time.monotonic()
        samples = []
        log = open(log_path, "w") if log_path else None
        while game.poll() is None:
            time.sleep(EVERY)
            t = time.monotonic() - start
            try:
                rss, anon = status(game.pid)
            except OSError:
                break
            if rss is None or anon is None:  # exiting: its memory is gone already
                break
            samples.append((t, rss, anon))
            if log:
                log.write("%.0f %.1f %.1f\n" % (t, rss, anon))
                log.flush()
            if t > seconds + 30:
                game.terminate()
        out, _ = game.communicate()
    if not samples:
        sys.exit("long_session: the game gave no readings")
    last = [l for l in out.splitlines() if l.startswith("{")]
    print("summary: %s" % (last[-1][:120] if last else "none"))
    report(samples)


def report(samples):
    print("readings: %d over %.1f min" % (len(samples), samples[-1][0] / 60))
    first_minute = [s for s in samples if s[0] <= 60] or samples[:1]
    for name, s in (("first", samples[0]), ("1:00", first_minute[-1]), ("end", samples[-1])):
        print("%-5s %5.0f s  resident %.1f MB, own %.1f MB" % (name, s[0], s[1], s[2]))
    later = [s for s in samples if s[0] > 60]
    if not later:
        return

    def span(values):
        return "%.1f-%.1f MB (%.1f)" % (min(values), max(values), max(values) - min(values))

    print("after 1:00, single readings: resident %s, own %s" % (
        span([s[1] for s in later]), span([s[2] for s in later])))
    minutes = {}
    for s in later:
        minutes.setdefault(int(s[0] // 60), []).append(s)
    medians = [(statistics.median(s[1] for s in m), statistics.median(s[2] for s in m))
               for _, m in sorted(minutes.items())]
    print("after 1:00, medians of each minute: resident %s, own %s" % (
        span([m[0] for m in medians]), span([m[1] for m in medians])))
    blocks = {}
    for s in later:
        blocks.setdefault(int(s[0] // 300), []).append(s)
    print("five-minute means (resident / own MB): " + ", ".join(
        "%.1f/%.1f" % (sum(s[1] for s in b) / len(b), sum(s[2] for s in b) / len(b))
        for _, b in sorted(blocks.items())))


def report_log(path):
    with open(path) as f:
        samples = [tuple(float(x) for x in line.split()) for line in f if line.strip()]
    if not samples:
        sys.exit("long_session: no readings in " + path)
    report(samples)

if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--report":
        report_log(sys.argv[2])
    else:
        main()
