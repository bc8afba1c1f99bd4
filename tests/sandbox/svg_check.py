#!/usr/bin/env python3
"""Checks a mission picture written by warloom-sandbox: well-formed XML with an <svg> root, at least so
many unit tracks and nodes drawn moving, the expected state labels (on the map or in the time axis),
and that it can be read: no text over another or past the picture's edge, no text over a fight or a
death, every label's box on the map and holding its text, every track in the colour the legend gives its
nation, every state of the time axis in the legend in its colour and no two states in one colour, each
span of a lane to be seen apart from the next, and the round times marked where their units' tracks pass.

Texts take the room the sandbox reserves for them: the widths of kinds of character of the picture's
sans-serif face (a little over its bold's), the sizes of the picture's own style.

    svg_check.py FILE.svg [--tracks N] [--node-tracks N] [--label TEXT]...
Exits 0 when the picture passes, 1 with the reasons when it does not."""
import argparse
import re
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
WIDTHS = [(" '.,:;!|ijlIJ", 400), ("frt()[]-/_", 500), ("MW", 1110), ("mw", 1050), ("DGHNOQU", 860)]


def char_width(c):
    """Thousandths of the font size."""
    if ord(c) >= 0x80:
        return 1000
    if ord(c) < 0x20:
        return 400
    for kind, width in WIDTHS:
        if c in kind:
            return width
    if c.isascii() and c.isupper():
        return 780
    if c.isascii() and c.islower():
        return 720
    return 700 if c.isdigit() else 1000


def of_size(thousandths, size):
    return -(-thousandths * size // 1000)


def font_sizes(root):
    """The font size of each class in the picture's style, with the default under ""."""
    style = "".join("".join(e.itertext()) for e in root.iter(SVG + "style"))
    sizes = {}
    for selectors, declarations in re.findall(r"([^{}]+)\{([^}]*)\}", style):
        size = re.search(r"font-size:(\d+)px", declarations)
        for selector in selectors.split(",") if size else ():
            selector = selector.strip()
            sizes["" if selector == "text" else selector.lstrip(".")] = int(size.group(1))
    return sizes


def text_box(element, sizes):
    text = "".join(element.itertext())
    size = next((sizes[c] for c in element.get("class", "").split() if c in sizes), sizes.get("", 16))
    width = of_size(sum(char_width(c) for c in text), size)
    x, y = float(element.get("x", 0)), float(element.get("y", 0))
    left = x - {"middle": width / 2, "end": width}.get(element.get("text-anchor"), 0)
    return (left, y - of_size(800, size), left + width, y + of_size(250, size)), text


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def of_class(root, tag, name):
    return [e for e in root.iter(SVG + tag) if e.get("class") == name]


def structure_problems(root, tracks, labels, node_tracks):
    found = []
    drawn = of_class(root, "polyline", "track")
    if len(drawn) < tracks:
        found.append(f"{len(drawn)} unit tracks, expected at least {tracks}")
    for track in drawn:
        points = [p.split(",") for p in track.get("points", "").split()]
        if not points or not all(len(p) == 2 and all(c.lstrip("-").isdigit() for c in p) for p in points):
            found.append(f"track of unit {track.get('data-unit')} has malformed points")
            break
    moved = of_class(root, "polyline", "node-track")
    if len(moved) < node_tracks:
        found.append(f"{len(moved)} nodes drawn moving, expected at least {node_tracks}")
    if any(len(e.get("points", "").split()) < 2 for e in moved):
        found.append("a node drawn moving has fewer than two places")
    texts = {"".join(e.itertext()) for e in root.iter(SVG + "text")}
    for label in labels:
        if not any(label in text for text in texts):
            found.append(f"no label '{label}'")
    return found


def mark_boxes(root):
    boxes = []
    for ring in of_class(root, "circle", "fight"):
        x, y, r = (float(ring.get(k)) for k in ("cx", "cy", "r"))
        boxes.append(((x - r, y - r, x + r, y + r), "a fight"))
    for cross in of_class(root, "path", "death"):
        numbers = [float(n) for n in re.findall(r"-?\d+", cross.get("d", ""))]
        xs, ys = numbers[0::2], numbers[1::2]
        boxes.append(((min(xs), min(ys), max(xs), max(ys)), "a death"))
    return boxes


def text_problems(root):
    found = []
    sizes = font_sizes(root)
    view = [float(v) for v in root.get("viewBox", "0 0 0 0").split()]
    boxes = sorted(text_box(e, sizes) for e in root.iter(SVG + "text"))
    for box, text in boxes:
        if box[0] < view[0] or box[1] < view[1] or box[2] > view[0] + view[2] or box[3] > view[1] + view[3]:
            found.append(f"'{text}' reaches past the picture's edge")
    for i, (box, text) in enumerate(boxes):
        for other, other_text in boxes[i + 1:]:
            if other[0] >= box[2]:
                break
            if overlap(box, other):
                found.append(f"'{text}' and '{other_text}' are written over each other")
    for mark, what in mark_boxes(root):
        found += [f"'{text}' is written over {what}" for box, text in boxes if overlap(box, mark)]
    return found


def legend_colours(root, kind):
    return {g.get("data-" + kind): g.find(SVG + "rect").get("fill") for g in of_class(root, "g", "legend-" + kind)}


def legend_problems(root):
    found = []
    nations = legend_colours(root, "nation")
    for track in of_class(root, "polyline", "track"):
        nation = track.get("data-nation")
        if nations.get(nation) != track.get("stroke"):
            found.append(f"track of unit {track.get('data-unit')} is {track.get('stroke')}, "
                         f"the legend gives nation {nation} {nations.get(nation)}")
    states = legend_colours(root, "state")
    for span in of_class(root, "rect", "phase"):
        if states.get(span.get("data-state")) != span.get("fill"):
            found.append(f"state {span.get('data-state')} is {span.get('fill')} in its lane, "
                         f"{states.get(span.get('data-state'))} in the legend")
    return sorted(set(found))


def rect_box(rect):
    x, y, width, height = (float(rect.get(k, 0)) for k in ("x", "y", "width", "height"))
    return x, y, x + width, y + height


def within(inner, outer):
    return inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2] and inner[3] <= outer[3]


def label_problems(root):
    """A label's box lies on the map and holds its text (the text that follows it); no two states share a
    colour while there are colours enough."""
    found = []
    sizes = font_sizes(root)
    maps = [rect_box(rect) for rect in of_class(root, "rect", "map")]
    box = None
    for element in root.iter():
        if element.tag == SVG + "rect" and element.get("class") == "label-box":
            box = rect_box(element)
        elif element.tag == SVG + "text" and box is not None:
            written, text = text_box(element, sizes)
            if not within(written, box):
                found.append(f"'{text}' spills out of its box")
            if maps and not within(box, maps[0]):
                found.append(f"the label '{text}' lies off the map")
            box = None
    colours = list(legend_colours(root, "state").values())
    if len(colours) <= 12 and len(set(colours)) < len(colours):
        found.append("two states share a colour")
    return found


def lane_problems(root):
    """Each span of a lane shows: a pixel wide at least, apart from the next one."""
    found = []
    lanes = {}
    for span in of_class(root, "rect", "phase"):
        lanes.setdefault(span.get("data-machine"), []).append((int(span.get("x")), int(span.get("width"))))
    for machine, spans in lanes.items():
        if any(width < 1 for _, width in spans):
            found.append(f"a span of machine {machine} has no width")
        if any(x + width >= after for (x, width), (after, _) in zip(spans, spans[1:])):
            found.append(f"spans of machine {machine} run into each other")
    return found


def time_mark_problems(root):
    places = {}
    for track in of_class(root, "polyline", "track"):
        places.setdefault(track.get("data-unit"), set()).update(track.get("points", "").split())
    return [f"the mark of t={mark.get('data-t')} is off the track of unit {mark.get('data-unit')}"
            for mark in of_class(root, "circle", "time-mark")
            if f"{mark.get('cx')},{mark.get('cy')}" not in places.get(mark.get("data-unit"), ())]


def problems(path, tracks=0, labels=(), node_tracks=0):
    try:
        root = ET.parse(path).getroot()
    except (ET.ParseError, OSError) as error:
        return [f"{path}: not well-formed: {error}"]
    if root.tag != SVG + "svg":
        return [f"{path}: the root is {root.tag}, not an svg element"]
    found = (structure_problems(root, tracks, labels, node_tracks) + text_problems(root) + legend_problems(root) +
             label_problems(root) + lane_problems(root) + time_mark_problems(root))
    return [f"{path}: {problem}" for problem in found]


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
