#!/usr/bin/python3
"""The replay page's figures on a scenario (by default the thousand-unit one): the page's size, the time
writing it adds to a run (CPU seconds, the least and the median of runs with and without --html taken
in turns), and the frames a second headless Chromium draws while playing it.

    bench/replay_page.py [--sandbox PATH] [--scenario FILE] [--runs 10] [--play 3]"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools", "sandbox"))
import replay_browser  # noqa: E402


def cpu_seconds(command):
    """The CPU time (user and system) the command's process took."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def frames_a_second(page, seconds):
    browser = replay_browser.open_browser()
    try:
        replay_browser.load(browser, page)
        browser.execute_script("replay.setTime(0); replay.setSpeed(5)")
        frames = browser.execute_script("return replay.frames()")
        browser.execute_script("replay.play()")
        started = time.monotonic()
        time.sleep(seconds)
        drawn = browser.execute_script("replay.pause(); return replay.frames()") - frames
        elapsed = time.monotonic() - started
        errors = replay_browser.script_errors(browser)
    finally:
        browser.quit()
    if errors:
        sys.exit("replay_page: " + "; ".join(errors))
    return drawn / elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sandbox", default=os.path.join(ROOT, "build", "native", "tools", "sandbox", "warloom-sandbox"))
    parser.add_argument("--scenario", default=os.path.join(ROOT, "bench", "scenarios", "thousand_units.toml"))
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--play", type=float, default=3.0, help="seconds of playing")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "page.html")
        plain = [args.sandbox, "--quiet", args.scenario]
        with_page = [args.sandbox, "--quiet", "--html", page, args.scenario]
        without, withs = [], []
        for _ in range(args.runs):
            without.append(cpu_seconds(plain))
            withs.append(cpu_seconds(with_page))
        size = os.path.getsize(page)
        fps = frames_a_second(page, args.play)
    print(f"{os.path.relpath(args.scenario, ROOT)}: page {size / 1e6:.2f} MB")
    # A shared machine only ever slows a run down: the least of the runs is the steadiest figure.
    for name, pick in (("least", min), ("median", statistics.median)):
        base, more = pick(without), pick(withs)
        print(f"  run without the page {base:.2f} s CPU, with it {more:.2f} s: {100 * (more - base) / base:+.0f} %"
              f" ({name} of {args.runs} each, in turns)")
    print(f"  playing in headless Chromium: {fps:.0f} frames a second")
    return 0


if __name__ == "__main__":
    sys.exit(main())
