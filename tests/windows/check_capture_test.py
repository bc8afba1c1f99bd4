#!/usr/bin/env python3
"""The capture checker against made-up captures: it passes the two tunes however the mixer broke them
up, and fails every capture that does not hold them.

    check_capture_test.py CHECKER
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100


def tone(hertz, seconds):
    return [int(8000 * math.sin(2 * math.pi * hertz * i / RATE)) for i in range(int(seconds * RATE))]


def silence(seconds):
    return [0] * int(seconds * RATE)


def broken_up(hertz, seconds, pieces, gap):
    """A tune cut into equal pieces with silent gaps between them, as a mixer that falls behind leaves it."""
    samples, piece = [], seconds / pieces
    for _ in range(pieces):
        samples += tone(hertz, piece) + silence(gap)
    return samples


CASES = [
    # (name, samples, passes, checker options)
    ("both tunes in order", silence(0.3) + tone(440, 2.0) + silence(0.2) + tone(880, 1.5) + silence(0.3), True, []),
    ("tunes in pieces with gaps", broken_up(440, 2.0, 4, 0.4) + broken_up(880, 1.5, 3, 0.7), True, []),
    ("the second tune missing", tone(440, 2.0) + silence(1.0), False, []),
    ("the first tune cut short", tone(440, 1.5) + silence(0.2) + tone(880, 1.5), False, []),
    ("a tune played twice", tone(440, 2.0) + silence(0.2) + tone(880, 1.5) + silence(0.2) + tone(880, 1.5), False, []),
    ("tunes out of order", tone(880, 1.5) + silence(0.2) + tone(440, 2.0), False, []),
    ("tunes interleaved", tone(440, 1.0) + silence(0.2) + tone(880, 1.5) + silence(0.2) + tone(440, 1.0), False, []),
    ("the first tune at the wrong rate", tone(330, 2.0) + silence(0.2) + tone(880, 1.5), False, []),
    ("only silence", silence(2.0), False, []),
    ("a half played again, judged at least", tone(440, 2.0) + silence(0.3) + tone(440, 1.0) + silence(0.2) + tone(880, 1.5),
     True, ["--at-least"]),
    ("the second tune cut short, judged at least", tone(440, 2.0) + silence(0.2) + tone(880, 1.0), False,
     ["--at-least"]),
    ("tunes out of order, judged at least", tone(880, 1.5) + silence(0.2) + tone(440, 2.0), False, ["--at-least"]),
]


def write(path, samples):
    with wave.open(path, "wb") as capture:
        capture.setnchannels(1)
        capture.setsampwidth(2)
        capture.setframerate(RATE)
        capture.writeframes(struct.pack(f"<{len(samples)}h", *samples))


def main():
    checker, failures = sys.argv[1], 0
    with tempfile.TemporaryDirectory() as work:
        for name, samples, passes, options in CASES:
            path = os.path.join(work, "capture.wav")
            write(path, samples)
            result = subprocess.run([sys.executable, checker, *options, path], capture_output=True, text=True)
            if (result.returncode == 0) != passes:
                failures += 1
                print(f"FAILED {name}: checker exited {result.returncode}\n{result.stdout}")
            else:
                print(f"ok     {name}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
