#!/usr/bin/env python3
"""How much the sandbox's runner gains over playing a suite's scenarios one after another.

Makes a suite of N scenario files from the examples (each example again with other seeds), then times,
side by side and in turns, playing every file by itself one after another and `warloom-sandbox test`
over the folder with -j 1 and with -j J (the machine's cores by default). Prints the wall times (the
median of the rounds) and the ratios.

    bench/sandbox_suite.py [--sandbox PATH] [--files 50] [--rounds 5] [-j J]"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def make_suite(folder, files):
    examples = sorted(f for f in os.listdir(os.path.join(ROOT, "examples", "scenarios")) if f.endswith(".toml"))
    made = []
    for i in range(files):
        name = examples[i % len(examples)]
        with open(os.path.join(ROOT, "examples", "scenarios", name)) as file:
            text = file.read()
        # Another seed changes the draws; the expectations of a changed run may fail, which the
        # runner reports like a pass: what is timed is the work.
        text = re.sub(r"^seed = \d+", f"seed = {i + 1}", text, count=1, flags=re.M)
        path = os.path.join(folder, f"{i:02d}_{name}")
        with open(path, "w") as file:
            file.write(text)
        made.append(path)
    return made


def timed(command):
    started = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sandbox", default=os.path.join(ROOT, "build", "native", "tools", "sandbox", "warloom-sandbox"))
    parser.add_argument("--files", type=int, default=50)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("-j", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        suite = make_suite(folder, args.files)
        ways = {
            "one after another": lambda: sum(timed([args.sandbox, "--quiet", path]) for path in suite),
            "test -j 1": lambda: timed([args.sandbox, "test", "-j", "1", folder]),
            f"test -j {args.j}": lambda: timed([args.sandbox, "test", "-j", str(args.j), folder]),
        }
        times = {way: [] for way in ways}
        for _ in range(args.rounds):
            for way, run in ways.items():
                times[way].append(run())
    medians = {way: statistics.median(spent) for way, spent in times.items()}
    base = medians["one after another"]
    print(f"{args.files} scenario files, median of {args.rounds} rounds")
    for way, median in medians.items():
        print(f"  {way:18s} {median:6.2f} s   {base / median:4.2f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
