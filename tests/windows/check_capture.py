#!/usr/bin/env python3
"""Checks a captured WAV file of the ostrel host: a 440 Hz tune of 2 s, then an 880 Hz tune of 1.5 s.

Where 32-bit programs run under emulation, Wine's mixer may fall behind real time and leave silent gaps
in the capture, so a tune can arrive in several pieces. The check therefore judges each tune by its
sounding time and its frequency, and the tunes by their order, not by the number of stretches:

- every stretch of sound long enough to measure has its dominant frequency within 15 Hz of one tune's;
- the sounding time given to each tune is within 0.25 s of its length;
- all of the first tune sounds before any of the second.

With --at-least, a tune may sound longer than its length: where 32-bit programs run under emulation,
Wine's mixer falls behind and may play a half of a buffer again before the library refilled it, so
there only the shortfall is judged; the frequencies and the order are judged as always.

Prints what it measured; exits 1 when the capture is off.

    check_capture.py [--at-least] CAPTURE.wav
"""
import math
import struct
import sys
import wave

TONES = [(440.0, 2.0), (880.0, 1.5)]
SILENCE = 200          # peak amplitude below which a 10 ms block counts as silent
LENGTH_MARGIN = 0.25   # seconds
FREQUENCY_MARGIN = 15  # Hz
WINDOW = 4096          # samples in a frequency scan; shorter stretches are told apart by two powers only


def mono_samples(path):
    with wave.open(path, "rb") as capture:
        channels, width, rate = capture.getnchannels(), capture.getsampwidth(), capture.getframerate()
        frames = capture.readframes(capture.getnframes())
    if width not in (2, 4):
        sys.exit(f"capture: {width * 8}-bit samples, expected 16 or 32")
    code, scale = ("h", 1) if width == 2 else ("i", 65536)
    values = [v // scale for v in struct.unpack(f"<{len(frames) // width}{code}", frames)]
    return [sum(values[i:i + channels]) // channels for i in range(0, len(values), channels)], rate


def sounding_runs(samples, rate):
    """(start, end) sample indices of the stretches that are not silent, gaps under 50 ms joined."""
    block = rate // 100
    loud = [max(abs(s) for s in samples[i:i + block] or [0]) > SILENCE for i in range(0, len(samples), block)]
    runs, start, quiet = [], None, 0
    for index, is_loud in enumerate(loud + [False] * 6):
        if is_loud:
            start, quiet = (index if start is None else start), 0
        elif start is not None:
            quiet += 1
            if quiet > 5:
                runs.append((start * block, min((index - quiet + 1) * block, len(samples))))
                start, quiet = None, 0
    return runs


def power(window, hertz, rate):
    """The power of one frequency in a window of samples (Goertzel)."""
    coefficient = 2 * math.cos(2 * math.pi * hertz / rate)
    s1 = s2 = 0.0
    for sample in window:
        s1, s2 = sample + coefficient * s1 - s2, s1
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2


def dominant(window, rate):
    """The strongest frequency from 100 to 2000 Hz in 10 Hz steps."""
    return max(range(100, 2001, 10), key=lambda hertz: power(window, hertz, rate))


def tune_of(samples, rate):
    """(index of the tune a stretch belongs to or None, what was measured)."""
    if len(samples) < WINDOW:
        powers = [power(samples, hertz, rate) for hertz, _ in TONES]
        return powers.index(max(powers)), "short"
    middle = len(samples) // 2
    found = dominant(samples[middle - WINDOW // 2:middle + WINDOW // 2], rate)
    for index, (hertz, _) in enumerate(TONES):
        if abs(found - hertz) <= FREQUENCY_MARGIN:
            return index, f"{found} Hz"
    return None, f"{found} Hz"


def main():
    at_least = "--at-least" in sys.argv[1:]
    samples, rate = mono_samples([arg for arg in sys.argv[1:] if arg != "--at-least"][0])
    runs = sounding_runs(samples, rate)
    print(f"capture: {len(samples) / rate:.2f} s at {rate} Hz, {len(runs)} sounding stretches")
    failed = False
    sounding = [0.0] * len(TONES)
    order = []
    for start, end in runs:
        index, measured = tune_of(samples[start:end], rate)
        length = (end - start) / rate
        print(f"  {start / rate:6.2f} s: {length:.2f} s, {measured}"
              + ("" if index is None else f" -> tune {index + 1}"))
        if index is None:
            failed = True
            continue
        sounding[index] += length
        order.append(index)
    for (hertz, seconds), length in zip(TONES, sounding):
        print(f"  {hertz:.0f} Hz: sounding {length:.2f} s (expected {seconds}{' or more' if at_least else ''})")
        failed |= length < seconds - LENGTH_MARGIN or (not at_least and length > seconds + LENGTH_MARGIN)
    if order != sorted(order):
        print("  the tunes are out of order")
        failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
