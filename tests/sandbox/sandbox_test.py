#!/usr/bin/env python3
"""warloom-sandbox through its command line: the example scenarios check themselves, bad scenarios are
refused with the place of the mistake and nothing written, runs repeat byte for byte, and the pictures
hold what they should.

    sandbox_test.py --sandbox PATH --examples DIR [unittest arguments, e.g. ExamplesTest]"""
import argparse
import json
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svg_check  # noqa: E402

SVG = svg_check.SVG
SANDBOX = ""
EXAMPLES = ""
NO_COPIES = ""


def run(*args, cwd=None):
    return subprocess.run([SANDBOX, "--quiet", *args], capture_output=True, text=True, cwd=cwd, timeout=300)


def play(text, *outputs):
    """Writes a scenario into a new folder and runs it with outputs (options and names) in that folder."""
    folder = tempfile.mkdtemp()
    path = os.path.join(folder, "scenario.toml")
    with open(path, "wb" if isinstance(text, bytes) else "w") as file:
        file.write(text)
    args = [os.path.join(folder, a) if not a.startswith("--") else a for a in outputs]
    return folder, path, run(*args, path)


def timeline_fields(text):
    """The ` key=value` pairs of a timeline line, in order: a number, or a text read as JSON."""
    fields, at = [], 0
    while at < len(text):
        match = re.compile(r" ([^ =]+)=").match(text, at)
        if match is None:
            raise AssertionError(f"not a field at {at}: {text!r}")
        at = match.end()
        if text.startswith('"', at):
            value, at = json.JSONDecoder().raw_decode(text, at)
        else:
            number = re.compile(r"-?\d+").match(text, at)
            if number is None:
                raise AssertionError(f"no value at {at}: {text!r}")
            value, at = int(number.group()), number.end()
        fields.append((match.group(1), value))
    return fields


class Run:
    """One example run with its events and picture written to a temporary folder."""

    def __init__(self, name, folder):
        self.events_path = os.path.join(folder, name + ".jsonl")
        self.svg_path = os.path.join(folder, name + ".svg")
        done = run("--events", self.events_path, "--svg", self.svg_path, os.path.join(EXAMPLES, name + ".toml"))
        if done.returncode != 0:
            raise AssertionError(f"{name}: exit {done.returncode}\n{done.stderr}")
        self.report = done.stderr
        self.timeline = done.stdout
        with open(self.events_path, "rb") as file:
            self.raw = file.read()
        with open(self.svg_path, "rb") as file:
            self.picture = file.read()
        self.events = [json.loads(line) for line in self.raw.decode().splitlines()]


class ExamplesTest(unittest.TestCase):
    """What the examples' own expectations cannot say about them: that they have some, that their
    records repeat and use only documented events, and that their pictures hold what they should."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.runs = {}

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def example(self, name):
        if name not in self.runs:
            self.runs[name] = Run(name, self.folder.name)
        return self.runs[name]

    @staticmethod
    def example_names():
        return sorted(f[:-5] for f in os.listdir(EXAMPLES) if f.endswith(".toml"))

    def test_the_timeline_is_the_record_in_columns(self):
        """Standard output shows every event of the JSON Lines in order: the time in nine columns, the kind
        in sixteen, then each field as key=value, a text quoted and escaped as in the JSON Lines."""
        for name in self.example_names():
            run = self.example(name)
            lines = run.timeline.splitlines()
            self.assertEqual(len(lines), len(run.events), name)
            for line, event in zip(lines, run.events):
                head = f"{event['t']:9d}  {event['event']:<16}"
                self.assertTrue(line.startswith(head), f"{name}: {line!r} does not start with {head!r}")
                fields = {key: value for key, value in event.items() if key not in ("t", "event")}
                self.assertEqual(timeline_fields(line[len(head):]), list(fields.items()), f"{name}: {line!r}")

    def test_every_example_checks_itself(self):
        for name in self.example_names():
            with self.subTest(name):
                self.assertRegex(self.example(name).report, r"warloom-sandbox: (all \d+ expectations|the expectation) held")

    def test_every_event_and_field_is_in_the_readme(self):
        with open(os.path.join(EXAMPLES, "..", "..", "README.md")) as file:
            rows = [line.split("|") for line in file if line.startswith("| `")]
        documented = {}
        for row in rows:
            for kind in row[1].replace("`", "").split(","):
                documented[kind.strip()] = {f.strip() for f in row[2].replace("`", "").split(",") if f.strip()}
        for name in self.example_names():
            for event in self.example(name).events:
                kind = event["event"]
                self.assertIn(kind, documented, name)
                self.assertLessEqual(set(event) - {"t", "event"}, documented[kind], f"{name}: {kind}")

    def test_events_and_pictures_repeat_byte_for_byte(self):
        for name in self.example_names():
            again = Run(name, tempfile.mkdtemp(dir=self.folder.name))
            self.assertEqual(self.example(name).raw, again.raw, name)
            self.assertEqual(self.example(name).picture, again.picture, name)

    def test_pictures_hold_tracks_and_labels(self):
        expected = {
            "guard_and_patrol": (10, ["Guards: ST_ATTACK", "Patrol: ST_ATTACK", "Guards FSM_GUARD"]),
            "multi_zone_ambush": (7, ["Rangers: ST_ATTACK", "Rangers FSM_AmbushMultyZone"]),
            "saboteur_raid": (15, ["Saboteurs: ST_MOVE", "Saboteurs FSM_SABOTEUR"]),
            "village_saboteur_conversation": (12 + 3, ["Village: ST_PRODUCE", "Speakers FSM_CloudDialog"]),
            "production_village": (4 + 6, ["Barracks: ST_PRODUCE", "Guard FSM_GUARD"]),
            "queries_and_commands": (18 + 9, ["Column", "HeroCircle"]),
            "world_rules": (8 + 2, ["Village: ST_PRODUCE", "Heralds FSM_CloudDialog"]),
            "attack_zone_route": (4 + 7, ["Vanguard: ST_ATTACK", "Bridge", "Vanguard FSM_AttackZone00"]),
            "long_conversation": (7, ["Scribe: ST_NEW_MSG", "King FSM_CloudDialog"]),
        }
        self.assertEqual(sorted(expected), self.example_names())
        moving = {"guard_and_patrol": 1}  # the patrol's watch point follows it round its circuit
        for name, (tracks, labels) in expected.items():
            self.assertEqual(svg_check.problems(self.example(name).svg_path, tracks, labels, moving.get(name, 0)), [],
                             name)

    def test_pictures_are_as_reviewed(self):
        """Each example's picture is the one kept beside these tests, looked at when it was kept: a change
        to how pictures are drawn shows here, and is kept again (WARLOOM_KEEP_PICTURES=1) once looked at."""
        kept = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures")
        for name in self.example_names():
            path = os.path.join(kept, name + ".svg")
            if os.environ.get("WARLOOM_KEEP_PICTURES") == "1":
                os.makedirs(kept, exist_ok=True)
                with open(path, "wb") as file:
                    file.write(self.example(name).picture)
            with self.subTest(name), open(path, "rb") as file:
                self.assertTrue(file.read() == self.example(name).picture,
                                f"the picture differs from {path}: look at {self.example(name).svg_path}")

    def picture(self, name):
        return ET.parse(self.example(name).svg_path).getroot()

    def test_each_state_entry_has_its_span(self):
        for name in self.example_names():
            entered = Counter()
            for event in self.example(name).events:
                if event["event"] in ("machine", "state"):
                    entered[event["machine"], event.get("to", event.get("state"))] += 1
            spans = Counter((int(e.get("data-machine")), e.get("data-state"))
                            for e in self.picture(name).iter(SVG + "rect") if e.get("class") == "phase")
            self.assertEqual(spans, entered, name)

    def test_a_unit_that_changes_sides_changes_colour_where_it_stood(self):
        changes = [e for e in self.example("queries_and_commands").events if e["event"] == "nation"]
        self.assertTrue(changes, "the hero's allies go over")
        parts = {}
        for track in self.picture("queries_and_commands").iter(SVG + "polyline"):
            if track.get("class") == "track":
                parts.setdefault(int(track.get("data-unit")), []).append(track)
        for change in changes:
            starts = [part.get("data-from") for part in parts[change["unit"]]]
            self.assertIn(str(change["t"]), starts[1:], change)
            before, after = parts[change["unit"]][starts.index(str(change["t"])) - 1:][:2]
            self.assertEqual((before.get("data-nation"), after.get("data-nation"), after.get("data-from")),
                             (str(change["from"]), str(change["to"]), str(change["t"])))
            self.assertEqual(before.get("points").split()[-1], after.get("points").split()[0], "one line, two colours")


# A small scenario that runs; each bad case appends to it.
BASE = """seed = 1
[map]
width = 1920
height = 1000
[run]
until = 1000
[[unit_types]]
name = "soldier"
type = 10
[[nodes]]
name = "Post"
at = [500, 500]
r = 100
[[groups]]
name = "Guards"
nation = 0
unit = "soldier"
count = 3
at = "Post"
"""
BASE_LINES = BASE.count("\n")
CALL = '[[calls]]\nat = 0\nfunction = "ACF_GuardZone00"\n'

# (what, appended text, line within it, column, part of the message; ending in a line end, the end of it)
BAD = [
    ("syntax error", "[[calls]]\nat = = 5\n", 2, 6, "syntax error"),
    ("unknown function", '[[calls]]\nat = 0\nfunction = "ACF_Nowhere"\n', 3, 12, "no function 'ACF_Nowhere'"),
    ("unknown parameter", CALL + 'params = { Object = "Guards", Radius = 5 }\n', 4, 31, "no parameter 'Radius'"),
    ("wrong value kind", CALL + 'params = { Object = "Guards", R = "wide" }\n', 4, 35, "'R' of ACF_GuardZone00 is INT"),
    ("a number for a group", CALL + "params = { Object = 5 }\n", 4, 21, "is GROUP"),
    ("unknown group", CALL + 'params = { Object = "Ghosts" }\n', 4, 21, "unknown group 'Ghosts'"),
    ("unknown node", '[[events]]\nat = 0\nmove = "Guards"\nto = "Nowhere"\n', 4, 6, "unknown node 'Nowhere'"),
    ("duplicate name", '[[nodes]]\nname = "Post"\nat = [1, 1]\nr = 5\n', 2, 8, "duplicate node name 'Post'"),
    ("a million units", '[[groups]]\nname = "Horde"\nnation = 1\nunit = "soldier"\ncount = 1000000\nat = [0, 0]\n',
     5, 9, "between 0 and 20000"),
    ("negative radius", '[[nodes]]\nname = "Pit"\nat = [1, 1]\nr = -5\n', 4, 5, "not -5"),
    ("a time in the past", CALL.replace("at = 0", "at = 500") + CALL, 5, 6, "in the past"),
    ("a time before the start", CALL.replace("at = 0", "at = -100"), 2, 6, "in the past"),
    ("a time after the end", CALL.replace("at = 0", "at = 1100"), 2, 6, "after the end"),
    ("a misspelt key", '[[events]]\nat = 0\nkill = "Guards"\ncuont = 2\n', 4, 1, "unknown key 'cuont'"),
    ("a type number described twice", '[[unit_types]]\nname = "archer"\ntype = 10\n', 3, 8,
     "type 10 is already 'soldier'"),
    ("a negative speed", '[[unit_types]]\nname = "crawler"\ntype = 11\nspeed = -1\n', 4, 9, "not -1"),
    ("a link to a variable of another kind", "[variables]\nflag = true\n" + CALL +
     'params = { Object = "Guards", R = { variable = "flag" } }\n', 6, 35, "variable 'flag' is BOOL"),
    # Bytes the parser must never see; a column counts code points ("é" is one), a CR LF ends a line.
    ("a Latin-1 letter", b'[[nodes]]\nname = "Caf\xe9"\n', 2, 12, "malformed UTF-8: a sequence cut short"),
    ("a sequence cut short by the end", b"# \xe2\x82", 1, 3, "malformed UTF-8: a sequence cut short"),
    ("a continuation byte alone", b"seed = 1\x80\n", 1, 9, "malformed UTF-8: a continuation byte without"),
    ("an overlong encoding", b"# \xc3\xa9t\xc3\xa9 \xe0\x80\xaf\n", 1, 7, "malformed UTF-8: an overlong encoding"),
    ("a surrogate", b"# \xed\xa0\x80\n", 1, 3, "malformed UTF-8: a surrogate code point"),
    ("a code point above U+10FFFF", b"# \xf4\x90\x80\x80\n", 1, 3, "malformed UTF-8: a code point above U+10FFFF"),
    ("a byte UTF-8 never uses", b"# \xff\n", 1, 3, "malformed UTF-8: a byte that UTF-8 never uses"),
    ("a control character", b"# a\r\n# bell\x07\n", 2, 7, "control character U+0007 is not allowed"),
    ("a carriage return alone", b"# a\rb\n", 1, 4, "a carriage return without a line feed"),
    # What a scenario puts in the world besides units.
    ("a variable set to a value of another kind", "[variables]\nalarm = false\n[[events]]\nat = 0\nset = \"alarm\"\nvalue = 3\n",
     6, 9, "must be of the type of variable 'alarm'"),
    ("a request that asks for nothing", "[[events]]\nat = 0\nskip = false\n", 3, 8, "write skip = true"),
    ("a group inside one below it", '[[groups]]\nname = "In"\nnation = 0\nunit = "soldier"\ncount = 1\nat = [1, 1]\n'
     'inside = "Later"\n', 7, 10, "unknown group 'Later'"),
    ("nothing where a number is wanted", CALL + "params = { Object = \"Guards\", R = { nothing = true } }\n", 4, 35,
     "'R' of ACF_GuardZone00 is INT: a value, which cannot name nothing"),
    ("a message to no machine or group", '[[events]]\nat = 0\nmessage = "MSG_RUN"\nto = "Nobody"\n', 4, 6,
     "no machine or group 'Nobody'"),
    # Expectations are checked when the scenario is read.
    ("an expectation of an unknown group", '[[expect]]\ngroup = "Ghosts"\nliving = 1\n', 2, 9, "unknown group 'Ghosts'"),
    ("a misspelt state", '[[expect]]\ngroup = "Guards"\nstate = "ST_IDEL"\n', 3, 9, "no machine has the state 'ST_IDEL'"),
    ("a state another kind has", '[[expect]]\nkind = "FSM_PATROL"\npassed = "ST_BACK"\n', 3, 10,
     "no machine of kind FSM_PATROL has the state 'ST_BACK'"),
    ("an unknown kind of event", '[[expect]]\nevents = "explosion"\n', 2, 10, "no run records events of the kind"),
    ("a field no such event has", '[[expect]]\nevents = "death"\nwhere = { colour = 1 }\n', 3, 11,
     "'death' events have no field 'colour'"),
    ("an expectation of nothing", '[[expect]]\nby = 100\n', 1, 1,
     "looks at one of state, passed, living, nation, inside, variable, call or events\n"),
    ("an expectation of two things", '[[expect]]\ngroup = "Guards"\nliving = 1\nnation = 0\n', 4, 10, "not several"),
    ("two times", '[[expect]]\nat = 100\nnever = true\nevents = "death"\n', 3, 9, "not several of them"),
    ("an empty range", '[[expect]]\ngroup = "Guards"\nliving = { at_least = 3, at_most = 1 }\n', 3, 10,
     "an empty range"),
    ("an expectation after the end", '[[expect]]\nby = 5000\nevents = "death"\n', 2, 6, "after the end"),
    ("a script variable's value of another kind", '[variables]\nflag = true\n[[expect]]\nvariable = "flag"\nvalue = 1\n',
     5, 9, "as variable 'flag' holds"),
    ("a machine variable no machine holds", '[[expect]]\ngroup = "Guards"\nvariable = "tikc"\nvalue = 1\n', 3, 12,
     "no machine holds a variable 'tikc'"),
    ("a watch on a variable the kind never adds", '[[watch]]\nkind = "FSM_PATROL"\nvariables = ["iNID", "tick"]\n', 3,
     22, "no machine of kind FSM_PATROL holds a variable 'tick'"),
    ("a watch on a variable of another kind than the group's machine",
     '[[machines]]\nname = "M"\nkind = "FSM_PATROL"\ngroup = "Guards"\nstate = "ST_GLOBAL"\n'
     '[[watch]]\ngroup = "Guards"\nvariables = ["MarkDelay"]\n', 8, 14, "of kind FSM_PATROL holds a variable 'MarkDelay'"),
    ("a placed machine in a state its kind has not",
     '[[machines]]\nname = "M"\nkind = "FSM_PATROL"\ngroup = "Guards"\nstate = "ST_BACK"\n', 5, 9,
     "a machine of kind FSM_PATROL has no state 'ST_BACK'"),
    ("a state of another kind than the group's machine",
     '[[machines]]\nname = "M"\nkind = "FSM_PATROL"\ngroup = "Guards"\nstate = "ST_GLOBAL"\n'
     '[[expect]]\ngroup = "Guards"\npassed = "ST_BACK"\n', 8, 10, "no machine of kind FSM_PATROL has the state"),
    ("an area on a cell past the map's edge", '[[areas]]\nname = "Edge"\ncell = [30, 0]\nnation = 0\n', 3, 9,
     "between 0 and 29, not 30"),
    ("a watch of no machine", '[[watch]]\nvariables = ["tick"]\n', 1, 1, "a watch looks at the machine of a group"),
    ("a watched variable that is no name", '[[watch]]\nkind = "FSM_GUARD"\nvariables = [1]\n', 3, 14,
     "each of 'variables' must be a text"),
    ("a state of no machine named", '[[expect]]\nstate = "ST_IDLE"\n', 1, 1, "expectation needs 'group' or 'kind'"),
    ("an unknown machine kind", '[[machines]]\nname = "M"\nkind = "FSM_NOPE"\ngroup = "Guards"\nstate = "ST_GLOBAL"\n',
     3, 8, "unknown machine kind 'FSM_NOPE'"),
    ("a placed machine without a group", '[[machines]]\nname = "M"\nkind = "FSM_PATROL"\nstate = "ST_GLOBAL"\n', 1, 1,
     "machine needs 'group'"),
    ("a value set on no variable", '[[events]]\nat = 0\nset = "nowhere"\nvalue = 3\n', 3, 7, "unknown variable 'nowhere'"),
    ("an attack on no one", '[[events]]\nat = 0\nattack = "Guards"\n', 1, 1, "event needs 'target'"),
    ("an array past its size", '[[arrays]]\nname = "Big"\nintegers = [' + "1, " * 10000 + "1]\n", 3, 12,
     "more than 10000 elements"),
    ("a variable set to nothing", '[variables]\nalarm = false\n[[events]]\nat = 0\nset = "alarm"\n', 3, 1,
     "event needs 'value'"),
    ("a watch of nothing", '[[watch]]\nkind = "FSM_GUARD"\nvariables = []\n', 3, 13, "names no variable"),
    ("a range without bounds", '[[expect]]\ngroup = "Guards"\nliving = {}\n', 3, 10,
     "'living' must be a number or a range { at_least = , at_most = }"),
    ("an expectation of an unknown kind", '[[expect]]\nkind = "FSM_NOPE"\nstate = "ST_IDLE"\n', 2, 8,
     "unknown machine kind 'FSM_NOPE'"),
    ("an expectation of a group and a kind", '[[expect]]\ngroup = "Guards"\nkind = "FSM_GUARD"\nstate = "ST_IDLE"\n',
     3, 8, "a group or a kind of machine, not both"),
    ("a variable expected without a value", '[variables]\nflag = true\n[[expect]]\nvariable = "flag"\n', 3, 1,
     "expectation needs 'value'"),
    ("a text variable expected to be true", '[variables]\nnote = "a"\n[[expect]]\nvariable = "note"\nvalue = true\n',
     5, 9, "as variable 'note' holds"),
    ("a call the plug-in does not declare", '[[expect]]\ncall = "ACF_Nope"\nresult = 1\n', 2, 8,
     "the plug-in declares no function 'ACF_Nope'"),
    ("a call expected without a result", '[[expect]]\ncall = "ACF_GuardZone00"\n', 1, 1, "expectation needs 'result'"),
    ("a count of living units of no group", '[[expect]]\nliving = 1\n', 1, 1, "expectation needs 'group'"),
    ("a nation of no group", '[[expect]]\nnation = 1\n', 1, 1, "expectation needs 'group'"),
    ("units inside a node of no group", '[[expect]]\ninside = "Post"\n', 1, 1, "expectation needs 'group'"),
    ("a watch without variables", '[[watch]]\nkind = "FSM_GUARD"\n', 1, 1, "watch needs 'variables'"),
    ("a watch of an unknown kind", '[[watch]]\nkind = "FSM_NOPE"\nvariables = ["R"]\n', 2, 8,
     "unknown machine kind 'FSM_NOPE'"),
    ("an event without a time", '[[events]]\nkill = "Guards"\n', 1, 1, "event needs 'at'"),
    ("a world event of two things", '[[events]]\nat = 0\nkill = "Guards"\nmove = "Guards"\nto = [1, 1]\n', 3, 8,
     "a world event does one thing: move, attack, kill"),
    ("a world event of nothing", '[[events]]\nat = 0\ncount = 1\n', 2, 6, "a world event needs one of move, attack"),
    ("a message to no one", '[[events]]\nat = 0\nmessage = "MSG_RUN"\n', 1, 1, "event needs 'to'"),
    ("a selection of no nation", '[[events]]\nat = 0\nselect = "Guards"\n', 1, 1, "event needs 'nation'"),
    ("a parameter that names nothing, false", CALL + 'params = { Object = { nothing = false } }\n', 4, 21,
     "a parameter that names nothing is written { nothing = true }"),
    ("a parameter that names nothing, 1", CALL + 'params = { Object = { nothing = 1 } }\n', 4, 21,
     "a parameter that names nothing is written { nothing = true }"),
    ("nothing without a declared type", '[[events]]\nat = 0\nmessage = "MSG_RUN"\nto = "Guards"\n'
     'params = { x = { nothing = true } }\n', 5, 16, "'x' has no declared type to name nothing of"),
    ("a flag that names nothing", CALL + 'params = { Object = "Guards", bGuardZone = { nothing = true } }\n', 4, 44,
     "parameter 'bGuardZone' of ACF_GuardZone00 is BOOL: a value, which cannot name nothing"),
    ("a number that names nothing", CALL + 'params = { Object = "Guards", R = { nothing = true } }\n', 4, 35,
     "parameter 'R' of ACF_GuardZone00 is INT: a value, which cannot name nothing"),
    ("an area without a cell", '[[areas]]\nname = "A"\nnation = 0\n', 1, 1, "area needs 'cell'"),
    ("a group inside itself", '[[groups]]\nname = "Self"\nnation = 0\ninside = "Self"\n', 4, 10,
     "a group cannot stand inside itself"),
    ("a text table's entry that is no text", '[texts]\nscore = 1\n', 2, 9, "text 'score' must be a text"),
    ("a machine without a state", '[[machines]]\nname = "M"\nkind = "FSM_GUARD"\ngroup = "Guards"\n', 1, 1,
     "machine needs 'state'"),
    ("a table as a field of 'where'", '[[expect]]\nevents = "death"\nwhere = { unit = { a = 1 } }\n', 3, 18,
     "a field of 'where' must be an integer, true or false, or a text"),
    # Text that once reached undefined behaviour inside the parser, refused as a syntax error.
    ("a table header opening on '}'", "[}\n", 1, 2, "syntax error"),
    ("an accented letter where a key is expected", "\u00e9t\u00e9 = 1\n", 1, 1, "syntax error"),
    ("an array element opening on '}'", '[[arrays]]\nname = "Batch"\nintegers = [9, }\n', 3, 16, "syntax error"),
    ("a date, a space and one digit", '[[arrays]]\nname = "Day"\nwhen = 1979-05-27 0\n', 3, 19, "syntax error"),
    ("an accented letter in a number", '[[nodes]]\nname = "Pit"\nat = [1, 1]\nr = 5\u00e9\n', 4, 6, "syntax error"),
]


class BadScenarioTest(unittest.TestCase):
    """A wrong scenario: exit 2, each mistake where it is, nothing run and no output file."""

    def refuse(self, text):
        folder, path, done = play(text, "--events", "out.jsonl", "--svg", "out.svg", "--html", "out.html")
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertEqual(done.stdout, "", "nothing is run")
        self.assertEqual(sorted(os.listdir(folder)), ["scenario.toml"], "no output, whole or partial")
        return path, done.stderr

    def test_the_base_scenario_runs(self):
        folder, _, done = play(BASE + CALL, "--events", "out.jsonl")
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(sorted(os.listdir(folder)), ["out.jsonl", "scenario.toml"])

    def test_each_mistake_is_reported_where_it_is(self):
        for what, appended, line, column, message in BAD:
            with self.subTest(what):
                path, errors = self.refuse(BASE.encode() + appended if isinstance(appended, bytes) else BASE + appended)
                place = f"{path}:{BASE_LINES + line}:{column}: "
                self.assertIn(place, errors)
                reported = next(l for l in errors.splitlines() if l.startswith(place))
                self.assertIn(message, reported + "\n")
                self.assertEqual(len([l for l in errors.splitlines() if l.startswith(path + ":")]), 1,
                                 f"that mistake alone: {errors}")

    def test_the_units_of_all_groups_are_bounded_together(self):
        # 100 000 in all: with the base's three guards, four hordes of 20 000 and one of 19 997 are taken,
        # and one unit more is refused at the count that passes the bound.
        def hordes(*counts):
            return BASE.replace("until = 1000", "until = 100") + "".join(
                f'[[groups]]\nname = "H{i}"\nnation = 1\nunit = "soldier"\ncount = {n}\nat = [0, 0]\n'
                for i, n in enumerate(counts))
        _, _, done = play(hordes(20000, 20000, 20000, 20000, 19997))
        self.assertEqual(done.returncode, 0, done.stderr)
        path, errors = self.refuse(hordes(20000, 20000, 20000, 20000, 19998))
        self.assertIn(f"{path}:{BASE_LINES + 29}:9: more than 100000 units in all", errors)

    def test_an_area_may_lie_in_the_last_cell_of_the_map(self):
        # Cells are 64 units square: a map 1921 wide and 1000 high has columns 0 to 30 and rows 0 to 15.
        text = BASE.replace("width = 1920", "width = 1921") + '[[areas]]\nname = "A"\ncell = [{}, {}]\nnation = 0\n'
        _, _, done = play(text.format(30, 15))
        self.assertEqual(done.returncode, 0, done.stderr)
        for cell, message in [((31, 15), "x must be between 0 and 30, not 31"),
                              ((30, 16), "y must be between 0 and 15, not 16")]:
            with self.subTest(cell):
                self.assertIn(message, self.refuse(text.format(*cell))[1])

    def test_a_time_refused_leaves_the_order_to_the_last_one_taken(self):
        # Events at 500, then a time refused (in the past, or none), then 300: still before 500.
        for refused in ("at = 100\n", ""):
            with self.subTest(refused):
                path, errors = self.refuse(BASE + "".join(f'[[events]]\n{at}kill = "Guards"\ncount = 1\n'
                                                          for at in ("at = 500\n", refused, "at = 300\n")))
                self.assertEqual(len([l for l in errors.splitlines() if l.startswith(path + ":")]), 2, errors)
                self.assertIn("time 300 is in the past: the event above is at 500", errors)

    def test_text_at_the_edges_of_each_form_is_taken(self):
        # The first and last code points written in two, three and four bytes, and those around the
        # surrogates, in a comment and in a name.
        edges = "\u0080 \u07ff \u0800 \ud7ff \ue000 \uffff \U00010000 \U0010ffff"
        _, _, done = play(BASE + f'# {edges}\n[[nodes]]\nname = "{edges}"\nat = [1, 1]\nr = 1\n')
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_every_mistake_of_a_file_is_reported(self):
        _, errors = self.refuse(BASE + BAD[1][1] + BAD[9][1] + BAD[13][1])
        self.assertEqual(len([l for l in errors.splitlines() if ": " in l and ".toml:" in l]), 3, errors)

    # Every number a scenario gives is held to its bounds as README gives them, each bound exactly:
    # (section, key, text with the value, low, high); a section's entries share its header, a table's
    # entry brings its own. The run stops at once: the group it watches has no unit.
    RANGES = [
        ("", "seed", "seed = {v}\n", 0, 2**31 - 1),
        ("[map]", "width", "width = {v}\n", 1, 200000),
        ("[map]", "height", "height = {v}\n", 1, 200000),
        ("[run]", "until", "until = {v}\n", 100, 36000000),
        ("[run]", "snapshot_every", "snapshot_every = {v}\n", 1, 360000),
        ("", "number", '[[nations]]\nnumber = {v}\nname = "N"\n', 0, 7),
        ("", "type", '[[unit_types]]\nname = "T"\ntype = {v}\n', 0, 1000000),
        ("", "hp", '[[unit_types]]\nname = "H"\ntype = 11\nhp = {v}\n', 1, 1000000),
        ("", "speed", '[[unit_types]]\nname = "S"\ntype = 12\nspeed = {v}\n', 0, 200000),
        ("", "range", '[[unit_types]]\nname = "R"\ntype = 13\nrange = {v}\n', 0, 200000),
        ("", "damage", '[[unit_types]]\nname = "D"\ntype = 14\ndamage = {v}\n', 0, 1000000),
        ("", "r", '[[nodes]]\nname = "N1"\nat = [0, 0]\nr = {v}\n', 0, 200000),
        ("", "dir", '[[nodes]]\nname = "N2"\nat = [0, 0]\nr = 1\ndir = {v}\n', 0, 255),
        ("", "nation", '[[areas]]\nname = "A1"\ncell = [0, 0]\nnation = {v}\n', 0, 7),
        ("", "radius", '[[areas]]\nname = "A2"\ncell = [0, 0]\nnation = 0\nradius = {v}\n', 0, 200000),
        ("", "defence", '[[areas]]\nname = "A3"\ncell = [0, 0]\nnation = 0\ndefence = {v}\n', 0, 1000000),
        ("", "lock_type", '[[areas]]\nname = "A4"\ncell = [0, 0]\nnation = 0\nlock_type = {v}\n', 0, 255),
        ("", "cluster", '[[areas]]\nname = "A5"\ncell = [0, 0]\nnation = 0\ncluster = {v}\n', 0, 255),
        ("", "count", '[[groups]]\nname = "G1"\nnation = 0\nunit = "T"\ncount = {v}\nat = [0, 0]\n', 0, 20000),
        ("", "nation", '[[groups]]\nname = "G2"\nnation = {v}\n', 0, 7),
        ("", "spacing", '[[groups]]\nname = "G3"\nnation = 0\nspacing = {v}\n', 0, 10000),
        ("", "hero_level", '[[groups]]\nname = "G4"\nnation = 0\nhero_level = {v}\n', 0, 100),
        ("", "length", '[[arrays]]\nname = "C1"\nlines = [{{ speakers = "G2", length = {v} }}]\n', 0, 36000000),
        ("", "text_lines", '[[arrays]]\nname = "C2"\nlines = [{{ speakers = "G2", text_lines = {v} }}]\n', 1, 100),
        ("", "nation", '[[resources]]\nnation = {v}\nkind = 1\namount = 0\n', 0, 7),
        ("", "kind", '[[resources]]\nnation = 1\nkind = {v}\namount = 0\n', 0, 255),
        ("", "amount", '[[resources]]\nnation = 2\nkind = 2\namount = {v}\n', 0, 2**31 - 1),
        ("", "count", '[[events]]\nat = 0\nkill = "G2"\ncount = {v}\n', 0, 20000),
        ("", "by", '[[events]]\nat = 0\nkill = "G2"\nby = {v}\n', 0, 7),
        ("", "count", '[[events]]\nat = 0\nproduce = "G2"\nunit = "T"\ncount = {v}\n', 1, 20000),
        ("", "nation", '[[events]]\nat = 0\nselect = "G2"\nnation = {v}\n', 0, 7),
        ("", "at_least", '[[expect]]\ngroup = "G2"\nliving = {{ at_least = {v} }}\n', -2**31, 2**31 - 1),
        ("", "at_most", '[[expect]]\ngroup = "G2"\nliving = {{ at_most = {v} }}\n', -2**31, 2**31 - 1),
    ]
    PICKS = {"low": lambda low, high: low, "high": lambda low, high: high,
             "under": lambda low, high: low - 1, "over": lambda low, high: high + 1}

    def scenario(self, pick):
        sections = {"": "", "[map]": "[map]\n", "[run]": '[run]\nstop_when = { destroyed = "G2" }\n'}
        tables = ""
        for section, _, text, low, high in self.RANGES:
            value = text.format(v=self.PICKS[pick](low, high))
            if section or not value.startswith("["):
                sections[section] += value
            else:
                tables += value
        return sections[""] + sections["[map]"] + sections["[run]"] + tables

    def test_each_bound_is_taken(self):
        for pick in ("low", "high"):
            with self.subTest(pick):
                _, _, done = play(self.scenario(pick))
                self.assertNotIn("was not run", done.stderr)
                self.assertIn(done.returncode, (0, 3), done.stderr)

    def test_one_past_each_bound_is_refused(self):
        for pick in ("under", "over"):
            with self.subTest(pick):
                _, _, done = play(self.scenario(pick))
                self.assertEqual(done.returncode, 2)
                # Keys of one name and bounds in several tables: each of them is refused.
                wanted = Counter(f"'{key}' must be between {low} and {high}, not {self.PICKS[pick](low, high)}"
                                 for _, key, _, low, high in self.RANGES)
                for message, times in wanted.items():
                    self.assertEqual(done.stderr.count(message), times, message)


class ExpectationTest(unittest.TestCase):
    """A scenario checks what it expects: exit 0 when all holds, 3 with each failure where it is written."""

    # A guard post of three that loses one at 300, a raider group far off that is never touched, and a
    # batch that no unit ever joins.
    SCENARIO = BASE + CALL + 'params = { Object = "Guards" }\n' + """[[groups]]
name = "Raiders"
nation = 1
unit = "soldier"
count = 2
at = [1900, 900]
searches = false
[[groups]]
name = "Batch"
nation = 2
[[events]]
at = 300
kill = "Guards"
count = 1
by = 1
[variables]
counter = 5
"""
    # (expectation, the failure's message; None when it holds)
    CASES = [
        ('group = "Guards"\nliving = 2\n', None),
        ('never = false\ngroup = "Guards"\nliving = 2\n', None),
        ('never = true\nevents = "unit"\n', 'expected never a "unit" event, saw 5 at t=0'),
        ('at = 200\ngroup = "Guards"\nliving = 2\n', "expected Guards with 2 living units at t=200, saw 3 at t=200"),
        ('by = 500\nevents = "death"\n', None),
        ('by = 200\nevents = "death"\n', 'expected a "death" event by t=200, saw 0 at t=200'),
        ('from = 300\ngroup = "Guards"\nliving = { at_most = 2 }\n', None),
        ('at = 200\ngroup = "Guards"\nliving = { at_most = 2 }\n',
         "expected Guards with at most 2 living units at t=200, saw 3 at t=200"),
        ('at = 200\ngroup = "Guards"\nliving = { at_least = 0, at_most = 2 }\n',
         "expected Guards with 0 to 2 living units at t=200, saw 3 at t=200"),
        ('from = 200\ngroup = "Guards"\nliving = 2\n', "expected Guards with 2 living units from t=200 on, saw 3 at t=200"),
        ('never = true\nevents = "death"\nwhere = { nation = 1 }\n', None),
        ('never = true\nevents = "death"\nwhere = { nation = 0 }\n',
         'expected never a "death" event with nation=0, saw 1 at t=300'),
        ('events = "death"\nsince = 400\ncount = 0\n', None),
        ('at = 1000\nevents = "end"\nwhere = { reason = "time" }\n', None),
        ('at = 200\ngroup = "Guards"\nliving = 1\n', "expected Guards with 1 living unit at t=200, saw 3 at t=200"),
        ('group = "Raiders"\nnation = 1\n', None),
        ('group = "Guards"\ninside = "Post"\ncount = 2\n', None),
        ('group = "Raiders"\ninside = "Post"\n', "expected at least 1 unit of Raiders inside Post at the end, saw 0 at t=1000"),
        ('group = "Guards"\npassed = "ST_GLOBAL"\n', None),
        ('by = 500\ngroup = "Raiders"\npassed = "ST_IDLE"\n',
         'expected Raiders to have passed through "ST_IDLE" by t=500, saw no machine at t=500'),
        ('never = true\nkind = "FSM_GUARD"\nstate = "ST_ATTACK"\n', None),
        ('call = "ACF_GuardZone00"\ngroup = "Guards"\nresult = 1\n', None),
        ('at = 0\ncall = "ACF_GuardZone00"\nresult = { at_least = 2 }\n',
         "expected ACF_GuardZone00 to answer at least 2 at t=0, saw 1 at t=0"),
        ('call = "ACF_PatrolZone00"\nresult = 1\n', "expected ACF_PatrolZone00 to answer 1 at the end, saw no call at t=1000"),
        ('never = true\nevents = "snapshot"\n', None),  # none unless asked for
        ('variable = "counter"\nvalue = { at_least = 5 }\n', None),
        ('variable = "counter"\nvalue = 4\n', "expected variable counter = 4 at the end, saw 5 at t=1000"),
        ('group = "Guards"\nvariable = "iAddR"\nvalue = 7\n', "expected Guards's variable iAddR = 7 at the end, saw"),
        # A value of another type never matches, whatever the variable's other fields hold.
        ('group = "Guards"\nvariable = "iAddR"\nvalue = false\n', "expected Guards's variable iAddR = false at the end, saw 500"),
        ('group = "Guards"\nvariable = "iAddR"\nvalue = ""\n', "expected Guards's variable iAddR = \"\" at the end, saw 500"),
        # A machine of another group, or of another kind, is not the one asked about.
        ('group = "Raiders"\nstate = "ST_IDLE"\n', "expected Raiders in \"ST_IDLE\" at the end, saw no machine at t=1000"),
        ('group = "Guards"\nstate = "ST_ATTACK"\n', "expected Guards in \"ST_ATTACK\" at the end, saw \"ST_IDLE\" at t=1000"),
        ('kind = "FSM_GUARD"\npassed = "ST_GLOBAL"\n', None),
        ('group = "Batch"\nnation = { at_most = 7 }\n', "expected Batch of nation at most 7 at the end, saw no unit at t=1000"),
        ('from = 1000\ngroup = "Guards"\nliving = 2\n', None),
        ('group = "Guards"\ninside = "Post"\ncount = { at_least = 4 }\n',
         "expected at least 4 units of Guards inside Post at the end, saw 2 at t=1000"),
        # `where` fields: true and false are the record's 1 and 0; an event without the field does not match.
        ('events = "death"\nwhere = { nation = false }\n', None),
        ('by = 200\nevents = "call"\nwhere = { result = true, function = "ACF_GuardZone00" }\ncount = 2\n',
         'expected 2 "call" events with function="ACF_GuardZone00" result=1 by t=200, saw 1 at t=200'),
        ('events = "world"\nwhere = { answer = 1 }\n', 'expected a "world" event with answer=1 at the end, saw 0 at t=1000'),
        ('events = "death"\nwhere = { nation = 1 }\nsince = 100\ncount = 1\n',
         'expected 1 "death" event with nation=1 since t=100 at the end, saw 0 at t=1000'),
    ]

    def expect(self, text, extra=""):
        return play(self.SCENARIO + extra + "[[expect]]\n" + text)

    def test_each_expectation_holds_or_fails_where_it_is_written(self):
        for text, failure in self.CASES:
            with self.subTest(text):
                _, path, done = self.expect(text)
                if failure is None:
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertIn("the expectation held", done.stderr)
                    continue
                self.assertEqual(done.returncode, 3, done.stderr)
                place = f"{path}:{self.SCENARIO.count(chr(10)) + 1}:1: "
                self.assertIn(place + failure, done.stderr)
                self.assertNotIn("held", done.stderr)

    def test_failures_are_listed_in_the_order_of_the_file(self):
        _, path, done = play(self.SCENARIO + "".join("[[expect]]\n" + text for text, _ in self.CASES))
        self.assertEqual(done.returncode, 3)
        failed = [line for line in done.stderr.splitlines() if line.startswith(path)]
        self.assertEqual(len(failed), len([f for _, f in self.CASES if f]))
        lines = [int(line.split(":")[1]) for line in failed]
        self.assertEqual(lines, sorted(lines))

    def test_a_run_that_ends_before_a_time(self):
        stopped = self.SCENARIO.replace("until = 1000", 'until = 1000\nstop_when = { destroyed = "Raiders" }')
        stopped += '[[events]]\nat = 400\nkill = "Raiders"\n[[expect]]\nat = 600\ngroup = "Guards"\nliving = 2\n'
        _, _, done = play(stopped)
        self.assertEqual(done.returncode, 3)
        self.assertIn("expected Guards with 2 living units at t=600, saw the run end at t=400", done.stderr)

    def test_a_known_failure(self):
        known = self.SCENARIO.replace("until = 1000", 'until = 1000\nknown_failure = "the guards lose no one"')
        _, _, done = play(known + '[[expect]]\ngroup = "Guards"\nliving = 3\n')
        self.assertEqual(done.returncode, 0, "a kept fault that still fails meets its expectation")
        self.assertIn("a known failure: the guards lose no one", done.stderr)
        _, _, done = play(known + '[[expect]]\ngroup = "Guards"\nliving = 2\n')
        self.assertEqual(done.returncode, 3, "a kept fault that no longer fails is news")
        self.assertIn("every expectation held, but the scenario is kept as a known failure", done.stderr)

    def test_mistakes_of_the_run(self):
        for run, column, message in [('stop_when = { group = "Guards", state = "ST_IDEL" }', 41,
                                      "no machine has the state 'ST_IDEL'"),
                                     ('stop_when = { group = "Guards" }', 13, "the stop condition needs 'state'"),
                                     ('known_failure = ""', 17, "'known_failure' says why the expectations are known "
                                                                "not to hold: it cannot be empty")]:
            with self.subTest(run):
                _, path, done = play(BASE.replace("until = 1000", f"until = 1000\n{run}"))
                self.assertEqual(done.returncode, 2)
                self.assertIn(f"{path}:7:{column}: {message}", done.stderr)


class RunnerTest(unittest.TestCase):
    """`warloom-sandbox test`: a folder of scenarios as a test suite."""

    PASSING = ExpectationTest.SCENARIO + '[[expect]]\ngroup = "Guards"\nliving = 2\n'
    FAILING = ExpectationTest.SCENARIO + '[[expect]]\ngroup = "Guards"\nliving = 3\n'
    KNOWN = FAILING.replace("until = 1000", 'until = 1000\nknown_failure = "one guard too many"')

    def suite(self, files):
        folder = tempfile.mkdtemp()
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "w") as file:
                file.write(text)
        return folder

    def runner(self, *args):
        return subprocess.run([SANDBOX, "test", *args], capture_output=True, text=True, timeout=300)

    def test_a_suite_with_each_outcome(self):
        folder = self.suite({"a_pass.toml": self.PASSING, "b_fail.toml": self.FAILING, "c_known.toml": self.KNOWN,
                             "d/e_bad.toml": BASE + "[[expect]]\nby = 100\n", "notes.txt": "not a scenario"})
        junit = os.path.join(folder, "report.xml")
        done = self.runner("-j", "3", "--junit", junit, folder, os.path.join(folder, "notes.txt"),
                           os.path.join(folder, "gone.toml"))
        self.assertEqual(done.returncode, 3, done.stderr)
        lines = done.stdout.splitlines()
        words = [line.split()[0] + " " + os.path.relpath(line.split()[1], folder) for line in lines[:-1]]
        self.assertEqual(words, ["BAD gone.toml", "passed a_pass.toml", "FAILED b_fail.toml", "known c_known.toml",
                                 "BAD d/e_bad.toml", "BAD notes.txt"],
                         "a path that is nothing first, then in the order given, folders sorted, at any depth, "
                         "only *.toml")
        self.assertRegex(lines[0], r"^BAD     .*gone\.toml \(0\.00 s\): no such file or folder$")
        self.assertTrue(lines[3].endswith(" s): warloom-sandbox: a known failure: one guard too many"), lines[3])
        expect_line = ExpectationTest.SCENARIO.count("\n") + 1
        self.assertIn(f"b_fail.toml:{expect_line}:1: expected Guards with 3 living units at the end, saw 2 at t=1000",
                      lines[2])
        self.assertIn(f"d/e_bad.toml:{BASE_LINES + 1}:1: an expectation looks at one of", lines[4])
        self.assertRegex(lines[-1], r"^6 scenarios: 1 passed, 1 known failures, 1 failed, 3 bad \(\d+\.\d\d s\)$")
        suite = ET.parse(junit).getroot().find("testsuite")
        self.assertEqual((suite.get("tests"), suite.get("failures"), suite.get("errors")), ("6", "1", "3"))
        failed = [case for case in suite.iter("testcase") if case.find("failure") is not None]
        self.assertIn("expected Guards with 3 living units", failed[0].find("failure").get("message"))

    def test_a_suite_that_passes(self):
        folder = self.suite({"a.toml": self.PASSING, "b.toml": self.KNOWN})
        done = self.runner(folder)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn("2 scenarios: 1 passed, 1 known failures", done.stdout)

    def test_a_report_holds_any_text_a_run_wrote(self):
        # Control characters a failure's message quotes are no XML; tabs and line ends are.
        text = ExpectationTest.SCENARIO.replace("counter = 5", 'counter = 5\nnote = "a"')
        text += '[[expect]]\nvariable = "note"\nvalue = "b\\u0001\\u001f\\tc"\n'
        folder = self.suite({"odd.toml": text})
        junit = os.path.join(folder, "report.xml")
        done = self.runner("--junit", junit, folder)
        self.assertEqual(done.returncode, 3, done.stdout)
        self.assertIn("1 scenario: 0 passed, 1 failed", done.stdout)
        report = ET.parse(junit).getroot().find("testsuite/testcase/failure").text
        self.assertIn('expected variable note = "b??\tc" at the end, saw "a"', report)

    def test_a_report_holds_lines_longer_than_a_read(self):
        # A copy's report reaches the runner a few pages at a time: a failure's line of any length about a
        # page's multiples arrives whole, its last byte too, as the scenario run alone writes it.
        folder = self.suite({})
        text = ExpectationTest.SCENARIO.replace("counter = 5", 'counter = 5\nnote = "a"')

        def failing(path, value):
            with open(path, "w") as file:
                file.write(text + f'[[expect]]\nvariable = "note"\nvalue = "{value}"\n')
            return run(path).stderr

        alone = {}
        for length in (4095, 4096, 4097, 8191, 8192, 8193):
            path = os.path.join(folder, f"n{length}.toml")
            alone[path] = failing(path, "x" * (length - len(failing(path, "x")) + 1))
            self.assertEqual(len(alone[path]), length)
        junit = os.path.join(folder, "report.xml")
        self.assertEqual(self.runner("--junit", junit, folder).returncode, 3)
        for case in ET.parse(junit).getroot().iter("testcase"):
            self.assertEqual(case.find("failure").text, alone[case.get("name")], case.get("name"))

    def test_a_folder_that_cannot_be_read_is_bad_and_the_rest_goes_on(self):
        # Each level of a folder being read takes a descriptor: thirty levels are more than sixteen allow.
        folder = self.suite({"a.toml": self.PASSING, os.path.join(*["d"] * 30, "x.toml"): self.PASSING})
        done = subprocess.run([SANDBOX, "test", "-j", "1", folder], capture_output=True, text=True, timeout=300,
                              preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (16, 16)))
        self.assertEqual(done.returncode, 3, done.stdout)
        self.assertRegex(done.stdout, rf"(?m)^BAD     {re.escape(folder)} \(0\.00 s\): cannot read the folder: ")
        self.assertRegex(done.stdout.splitlines()[-1], r" 1 bad \(")

    def test_a_report_that_cannot_be_written(self):
        folder = self.suite({"a.toml": self.PASSING})
        junit = os.path.join(folder, "missing", "report.xml")
        done = self.runner("--junit", junit, folder)
        self.assertEqual(done.returncode, 2, done.stdout)
        self.assertIn(f"warloom-sandbox: cannot write {junit}", done.stderr)

    def test_a_plugin_that_cannot_be_loaded_breaks_every_run(self):
        folder = self.suite({"a.toml": self.PASSING, "b.toml": self.PASSING})
        done = self.runner("-j", "2", "--plugin", os.path.join(folder, "missing.so"), folder)
        self.assertEqual(done.returncode, 3, done.stdout)
        for line in done.stdout.splitlines()[:-1]:
            self.assertRegex(line, r"^BROKEN  .*\.toml \(\d+\.\d\d s\): warloom-sandbox: cannot load the plug-in ")
        self.assertIn("2 scenarios: 0 passed, 2 broken", done.stdout)

    def test_a_copy_that_dies_is_broken_with_its_signal(self):
        # A copy that runs out of its processor time is ended by the system, as a crash would end it.
        heavy = BASE.replace("until = 1000", "until = 3600000").replace("count = 3", "count = 2000")
        folder = self.suite({"heavy.toml": heavy, "light.toml": self.PASSING})
        done = subprocess.run([SANDBOX, "test", "-j", "1", folder], capture_output=True, text=True, timeout=300,
                              preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_CPU, (1, 2)))
        self.assertEqual(done.returncode, 3, done.stdout)
        lines = done.stdout.splitlines()
        self.assertRegex(lines[0], r"^BROKEN  .*heavy\.toml \(\d+\.\d\d s\): killed by signal \d+$")
        self.assertRegex(lines[1], r"^passed  .*light\.toml")
        self.assertIn("2 scenarios: 1 passed, 1 broken", lines[-1])

    def test_without_descriptors_to_spare_each_run_is_broken_and_none_keeps_any(self):
        # From the fewest descriptors up: the runner holds its own (three, and any a sanitizer's runtime
        # takes); a run then takes a pipe (two), the copy's empty input and output (one) and the scenario
        # file (one). Short of that every run fails alike, for the first want that stops it, in turn (a
        # runtime that takes more may pass over the first), and once there are enough every run passes:
        # none keeps what it took.
        folder = self.suite({f"s{i}.toml": self.PASSING for i in range(3)})
        wants = [r"^BROKEN  .*: cannot make a pipe: ",
                 r"^BROKEN  .*: exit status 127: warloom-sandbox: cannot set up the run's input and output: "]
        met = -1
        for limit in range(4, 33):
            done = subprocess.run(
                [SANDBOX, "test", "-j", "1", folder], capture_output=True, text=True, timeout=300,
                preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit)))
            reported = done.stdout.splitlines()[:-1]
            if done.returncode == 0:
                break
            if not done.stdout:  # the runner itself could not start
                continue
            self.assertEqual(len(reported), 3, f"every run reported: {done.stdout}")
            self.assertEqual(len({line.split()[0] for line in reported}), 1, done.stdout)
            want = next((i for i, w in enumerate(wants) if all(re.search(w, line) for line in reported)), None)
            if want is None:
                self.assertEqual(met, len(wants) - 1, f"with {limit} descriptors, before the last want: {reported}")
            else:
                self.assertGreaterEqual(want, met, f"with {limit} descriptors")
                met = want
        else:
            self.fail("no run passed with 32 descriptors")
        self.assertEqual(met, len(wants) - 1, "the copy's own want met")
        self.assertTrue(all(line.startswith("passed  ") for line in reported), done.stdout)

    def test_a_system_that_cannot_copy_the_runner_breaks_each_run(self):
        folder = self.suite({"a.toml": self.PASSING, "b.toml": self.PASSING})
        # A sanitizer's runtime wants to be the first library loaded; this one comes first here.
        sanitizers = os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
        done = subprocess.run([SANDBOX, "test", "-j", "2", folder], capture_output=True, text=True, timeout=300,
                              env=dict(os.environ, LD_PRELOAD=NO_COPIES, ASAN_OPTIONS=sanitizers))
        self.assertEqual(done.returncode, 3, done.stdout + done.stderr)
        lines = done.stdout.splitlines()
        self.assertEqual(len(lines), 3, done.stdout)
        for line in lines[:-1]:
            self.assertRegex(line, r"^BROKEN  .*\.toml \(0\.\d\d s\): cannot copy this process: ")
        self.assertIn("2 scenarios: 0 passed, 2 broken", lines[-1])

    def test_a_child_signal_ignored_by_the_parent_hides_no_failure(self):
        # Ignored when the runner starts, it would let the system take each run's end before it is seen.
        folder = self.suite({"a.toml": self.PASSING, "b.toml": self.FAILING})
        done = subprocess.run([SANDBOX, "test", folder], capture_output=True, text=True, timeout=300,
                              preexec_fn=lambda: signal.signal(signal.SIGCHLD, signal.SIG_IGN))
        self.assertEqual(done.returncode, 3, done.stdout)
        self.assertIn("2 scenarios: 1 passed, 1 failed", done.stdout)

    def test_shards_split_the_suite_without_overlap(self):
        folder = self.suite({f"s{i:02}.toml": self.PASSING for i in range(12)})
        seen = []
        for shard in range(1, 4):
            done = self.runner("--shard", f"{shard}/3", folder)
            self.assertEqual(done.returncode, 0, done.stdout)
            seen += [line.split()[1] for line in done.stdout.splitlines()[:-1]]
        self.assertEqual(sorted(seen), sorted(os.path.join(folder, f"s{i:02}.toml") for i in range(12)))

    def test_bad_usage(self):
        for args in ([], ["-j"], ["x", "--junit"], ["x", "--shard"], ["x", "--plugin"], ["-j", "0", "x"],
                     ["-j", "10000", "x"], ["--shard", "4/3", "x"], ["--shard", "1/0", "x"], ["--bogus", "x"]):
            with self.subTest(args):
                done = self.runner(*args)
                self.assertEqual(done.returncode, 2)
                self.assertTrue(done.stderr.startswith("usage: warloom-sandbox"), done.stderr)
        suite = self.suite({"a.toml": self.PASSING})
        for shard in ("/3", "1/", "3", "0/3", "a/3", "1/3x", "1//3", "1/2/3", "1000000/1000000", "1/1000000"):
            with self.subTest(shard=shard):
                done = self.runner("--shard", shard, suite)
                self.assertEqual(done.returncode, 2, done.stdout)
                self.assertTrue(done.stderr.startswith("usage: warloom-sandbox"), done.stderr)
        for shard in ("1/1", "999999/999999"):  # six digits each at most
            with self.subTest(shard=shard):
                self.assertEqual(self.runner("--shard", shard, suite).returncode, 0)
        done = self.runner("-j", "9999", suite)
        self.assertEqual(done.returncode, 0, "four digits are jobs enough")


class WorldTest(unittest.TestCase):
    """What the sandbox itself does to the world: world events and who holds an area."""

    # The guards of the base scenario stay at their post too.
    SCENARIO = BASE.replace('at = "Post"\n', 'at = "Post"\nsearches = false\n') + """[[unit_types]]
name = "workshop"
type = 40
[[areas]]
name = "Tie"
cell = [2, 2]
nation = 1
radius = 100
[[areas]]
name = "Taken"
cell = [6, 2]
nation = 1
radius = 100
[[areas]]
name = "Strangers"
cell = [10, 2]
nation = 2
radius = 100
[[areas]]
name = "Empty"
cell = [14, 2]
nation = 1
radius = 100
[[groups]]
name = "Workshop"
nation = 5
unit = "workshop"
count = 1
at = [1500, 900]
"""
    # (nation, count, x, y) of the groups standing in the areas, whose centres are at cell * 64 + 32;
    # enemies stand out of each other's reach (80) and do not search, so that none strikes.
    STANDING = [(1, 2, 160, 115), (0, 2, 160, 205), (1, 1, 416, 115), (0, 2, 416, 205), (4, 1, 672, 115),
                (3, 1, 672, 205)]

    def test_holders_and_world_events(self):
        text = self.SCENARIO
        for i, (nation, count, x, y) in enumerate(self.STANDING):
            text += f'[[groups]]\nname = "G{i}"\nnation = {nation}\nunit = "soldier"\ncount = {count}\n'
            text += f"at = [{x}, {y}]\nspacing = 10\nsearches = false\n"
        text += '[[events]]\nat = 0\nproduce = "Workshop"\nunit = "soldier"\ncount = 2\n'
        text += '[[events]]\nat = 500\nkill = "G3"\ncount = 1\nby = 3\n'
        folder, _, done = play(text, "--events", "events.jsonl")
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(os.path.join(folder, "events.jsonl")) as file:
            run_events = [json.loads(line) for line in file]
        first = {e["area"]: e["holder"] for e in run_events if e["event"] == "area" and e["t"] == 0}
        self.assertEqual(first, {"Tie": 1, "Taken": 0, "Strangers": 3, "Empty": -1})
        made = [e for e in run_events if e["event"] == "unit" and "group" not in e]
        self.assertEqual([(e["nation"], e["type"]) for e in made], [(5, 10), (5, 10)], "the workshop made two")
        deaths = [e for e in run_events if e["event"] == "death"]
        self.assertEqual([(e["t"], e["nation"]) for e in deaths], [(500, 0)])
        later = [(e["t"], e["area"], e["holder"]) for e in run_events if e["event"] == "area" and e["t"] > 0]
        self.assertEqual(later, [(500, "Taken", 1)], "one of nation 0 fell: a tie, kept by the area's nation")


    def test_an_area_counts_a_unit_on_its_edge_and_none_past_it(self):
        # Its centre is at 64 * cell + 32, (352, 352): the one of nation 2 stands 100 from it, the two of
        # nation 3 stand 101 from it.
        text = BASE + '[[areas]]\nname = "Edge"\ncell = [5, 5]\nnation = 0\nradius = 100\n'
        for name, nation, count, x, y in [("On", 2, 1, 352, 252), ("Past", 3, 2, 453, 352)]:
            text += f'[[groups]]\nname = "{name}"\nnation = {nation}\nunit = "soldier"\ncount = {count}\n'
            text += f"at = [{x}, {y}]\nspacing = 0\nsearches = false\n"
        text += '[[expect]]\nat = 0\nevents = "area"\nwhere = { area = "Edge", holder = 2 }\n'
        _, _, done = play(text)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_a_run_stops_once_its_variable_is_set(self):
        # Set: true, a number other than 0, a text that is not empty; set again to its nothing first.
        for nothing, value in [("false", "true"), ("0", "-1"), ('""', '"go"')]:
            with self.subTest(value):
                text = BASE.replace("until = 1000", 'until = 1000\nstop_when = { variable = "go" }')
                text += f"[variables]\ngo = {nothing}\n"
                for at, given in [(200, nothing), (300, value)]:
                    text += f'[[events]]\nat = {at}\nset = "go"\nvalue = {given}\n'
                text += '[[expect]]\nat = 300\nevents = "end"\nwhere = { reason = "condition" }\n'
                _, _, done = play(text)
                self.assertEqual(done.returncode, 0, done.stderr)

    def test_a_variable_the_scenario_sets_is_in_the_record_when_set(self):
        # Seen between updates: what the plug-in was handling is "".
        text = BASE + '[variables]\nalarm = false\n[[events]]\nat = 100\nset = "alarm"\nvalue = true\n'
        text += '[[expect]]\nat = 100\nevents = "variable"\nwhere = { name = "alarm", value = true, cause = "" }\n'
        _, _, done = play(text)
        self.assertEqual(done.returncode, 0, done.stderr)


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.events = os.path.join(self.folder, "out.jsonl")
        self.scenario = os.path.join(EXAMPLES, "multi_zone_ambush.toml")

    def test_a_plugin_that_cannot_be_loaded(self):
        missing = os.path.join(self.folder, "missing.so")
        done = run("--plugin", missing, "--events", self.events, self.scenario)
        self.assertEqual(done.returncode, 1)
        self.assertIn(f"cannot load the plug-in {missing}: ", done.stderr)
        self.assertNotEqual(done.stderr.split(missing + ": ", 1)[1].strip(), "", "and says why")
        self.assertEqual(os.listdir(self.folder), [])

    def test_bad_usage(self):
        valued = [[self.scenario, option] for option in ("--events", "--svg", "--html", "--plugin")]
        for args in ([], ["--events"], ["--bogus", self.scenario], [self.scenario, self.scenario], *valued):
            with self.subTest(args):
                done = run(*args)
                self.assertEqual(done.returncode, 2)
                self.assertTrue(done.stderr.startswith("usage: warloom-sandbox"), done.stderr)

    def test_declarations(self):
        done = run("--declarations")
        self.assertEqual(done.returncode, 0)
        self.assertIn("ACF_GuardZone00", done.stdout)
        self.assertIn("Object GROUP, bGuardZone BOOL, R INT, iAddR INT", done.stdout)

    def test_an_output_is_replaced_whole(self):
        with open(self.events, "w") as file:
            file.write("an earlier run's events, longer than this run's will be\n" * 1000)
        self.assertEqual(run("--events", self.events, self.scenario).returncode, 0)
        with open(self.events) as file:
            lines = file.read().splitlines()
        self.assertTrue(all(json.loads(line) for line in lines))
        self.assertEqual(sorted(os.listdir(self.folder)), ["out.jsonl"])


    def test_an_output_that_cannot_be_written_whole_is_not_kept(self):
        scenario = os.path.join(tempfile.mkdtemp(), "scenario.toml")
        with open(scenario, "w") as file:
            file.write(BASE)
        os.mkdir(os.path.join(self.folder, "taken"))

        def limit_file_size():  # a write past the limit fails instead of ending the program
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))

        # (what, the output, how the run is limited); the record is a few hundred bytes, so a file size
        # limit is met only when the output is closed
        cases = [("no such folder", os.path.join(self.folder, "missing", "out.jsonl"), None),
                 ("a folder in the way", os.path.join(self.folder, "taken"), None),
                 ("a file size limit", self.events, limit_file_size)]
        for what, target, limit in cases:
            with self.subTest(what):
                done = subprocess.run([SANDBOX, "--quiet", "--events", target, scenario], capture_output=True,
                                      text=True, timeout=300, preexec_fn=limit, restore_signals=False)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn(f"warloom-sandbox: cannot write {target}", done.stderr)
                self.assertEqual(os.listdir(self.folder), ["taken"], "nothing written, not even in part")

    def test_a_unit_that_walked_once_has_its_round_times_marked(self):
        # The guards' one step, within the first update, leaves each a track of two places.
        folder, _, done = play(BASE + '[[events]]\nat = 0\nmove = "Guards"\nto = [550, 500]\n', "--svg", "out.svg")
        self.assertEqual(done.returncode, 0, done.stderr)
        root = ET.parse(os.path.join(folder, "out.svg")).getroot()
        tracks = [e for e in root.iter(svg_check.SVG + "polyline") if e.get("class") == "track"]
        self.assertEqual({len(track.get("points").split()) for track in tracks}, {2})
        self.assertTrue(any(e.get("class") == "time-mark" for e in root.iter(svg_check.SVG + "circle")))

    def test_a_long_run_shows_its_progress_on_one_line(self):
        scenario = os.path.join(self.folder, "long.toml")
        # (until, options, shown): a run of 1 000 updates or more, unless told to be quiet
        for until, options, shown in [(100000, [], True), (99900, [], False), (100000, ["--quiet"], False)]:
            with self.subTest(until=until, options=options):
                with open(scenario, "w") as file:
                    file.write(BASE.replace("until = 1000", f"until = {until}"))
                done = subprocess.run([SANDBOX, *options, scenario], capture_output=True, timeout=300)
                self.assertEqual(done.returncode, 0, done.stderr)
                if not shown:
                    self.assertEqual(done.stderr, b"")
                    continue
                percents = re.findall(rb"\rwarloom-sandbox: time \d+ of 100000 \((\d+)%\)", done.stderr)
                self.assertEqual([int(p) for p in percents], list(range(101)), "each percent once, on one line")
                self.assertTrue(done.stderr.endswith(b"(100%)\n"), "and the line is ended")


class SvgCheckTest(unittest.TestCase):
    """The picture checker itself fails on a broken picture, for the reason it is broken."""

    @staticmethod
    def spliced(text, pattern, replace, which=0):
        """The text with a match of pattern (the first unless told) replaced by replace(match)."""
        match = list(re.finditer(pattern, text, re.S))[which]
        return text[: match.start()] + replace(match) + text[match.end():]

    def test_broken_pictures_fail(self):
        folder = tempfile.mkdtemp()
        good = os.path.join(folder, "good.svg")
        done = run("--svg", good, os.path.join(EXAMPLES, "guard_and_patrol.toml"))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(svg_check.problems(good, 10, ["Guards: ST_BACK"]), [])
        with open(good) as file:
            text = file.read()
        label = r'<text class="state" x="\d+" y="\d+"'
        first_label = re.search(label, text).group()
        fight = re.search(r'class="fight" cx="(\d+)" cy="(\d+)"', text)
        cases = {
            "truncated": (text[: len(text) // 2], "not well-formed"),
            "not svg": (text.replace("<svg ", "<html ", 1).replace("</svg>", "</html>"), "not an svg element"),
            "a track's points garbled": (re.sub(r'(class="track"[^>]*points=")', r"\1x", text, count=1),
                                         "malformed points"),
            "two labels in one place": (self.spliced(text, label, lambda m: first_label, 1),
                                        "written over each other"),
            "a label on a fight": (text.replace(first_label, f'<text class="state" x="{fight[1]}" y="{fight[2]}"'),
                                   "over a fight"),
            "the last time past the edge": (self.spliced(text, r'class="tick" x="\d+"', lambda m: 'class="tick" x="1035"',
                                                         -1), "past the picture's edge"),
            "a span of no width": (self.spliced(text, r'(class="phase"[^>]*?width=")\d+', lambda m: m[1] + "0"),
                                   "has no width"),
            "spans run together": (self.spliced(text, r'(class="phase"[^>]*?width=")\d+', lambda m: m[1] + "900", 1),
                                   "run into each other"),
            "a state left out of the legend": (self.spliced(text, r'<g class="legend-state".*?</g>', lambda m: ""),
                                               "in the legend"),
            "a track in another colour": (self.spliced(text, r'class="track"[^>]*?stroke="', lambda m: m.group() + "#0"),
                                          "the legend gives nation"),
            "a time marked off the track": (self.spliced(text, r'class="time-mark" cx="\d+', lambda m: m.group() + "1"),
                                            "off the track"),
            "a label's box too narrow": (self.spliced(text, r'(class="label-box"[^>]*?width=")(\d+)',
                                                      lambda m: m[1] + str(int(m[2]) - 2)), "spills out of its box"),
            "a label off the map": (self.spliced(text, r'(class="label-box" x=")\d+', lambda m: m[1] + "5"),
                                    "lies off the map"),
            "two states in one colour": (self.spliced(text, r'(<g class="legend-state".*?<rect[^>]*fill=")(#\w+)',
                                                      lambda m: m[1] + "#8dd3c7", 1), "two states share a colour"),
        }
        for what, (broken, reason) in cases.items():
            path = os.path.join(folder, "broken.svg")
            with open(path, "w") as file:
                file.write(broken)
            found = svg_check.problems(path, 10)
            self.assertTrue(any(reason in problem for problem in found), f"{what}: {found}")
        self.assertNotEqual(svg_check.problems(good, 10_000), [], "too few tracks")
        self.assertNotEqual(svg_check.problems(good, 10, ["Guards: ST_DANCE"]), [], "a label missing")
        self.assertNotEqual(svg_check.problems(good, 10, [], 2), [], "too few nodes drawn moving")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--sandbox", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--no-copies", required=True, help="a library that makes every fork fail")
    known, rest = parser.parse_known_args()
    SANDBOX, EXAMPLES, NO_COPIES = known.sandbox, known.examples, known.no_copies
    unittest.main(argv=[sys.argv[0], *rest])
