#!/usr/bin/env python3
"""Checks a mission picture written by warloom-sandbox: well-formed XML with an <svg> root, at least so
many unit tracks and nodes drawn moving, and the expected state labels (on the map or in the time axis).

    svg_check.py FILE.svg [--tracks N] [--node-tracks N] [--label TEXT]...
Exits 0 when the picture passes, 1 with the reasons when it does not."""
import argparse
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"


def problems(path, tracks=0, labels=(), node_tracks=0):
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as error:
        return [f"{path}: not well-formed: {error}"]
    found = []
    if root.tag != SVG + "svg":
        found.append(f"{path}: the root is {root.tag}, not an svg element")
    drawn = [e for e in root.iter(SVG + "polyline") if e.get("class") == "track"]
    if len(drawn) < tracks:
        found.append(f"{path}: {len(drawn)} unit tracks, expected at least {tracks}")
    for track in drawn:
        points = [p.split(",") for p in track.get("points", "").split()]
        if not points or not all(len(p) == 2 and all(c.lstrip("-").isdigit() for c in p) for p in points):
            found.append(f"{path}: track of unit {track.get('data-unit')} has malformed points")
            break
    moved = [e for e in root.iter(SVG + "polyline") if e.get("class") == "node-track"]
    if len(moved) < node_tracks:
        found.append(f"{path}: {len(moved)} nodes drawn moving, expected at least {node_tracks}")
    if any(len(e.get("points", "").split()) < 2 for e in moved):
        found.append(f"{path}: a node drawn moving has fewer than two places")
    texts = {"".join(e.itertext()) for e in root.iter(SVG + "text")}
    for label in labels:
        if not any(label in text for text in texts):
            found.append(f"{path}: no label '{label}'")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("svg")
    parser.add_argument("--tracks", type=int, default=0)
    parser.add_argument("--node-tracks", type=int, default=0)
    parser.add_argument("--label", action="append", default=[])
    args = parser.parse_args()
    found = problems(args.svg, args.tracks, args.label, args.node_tracks)
    for problem in found:
        print(problem, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
