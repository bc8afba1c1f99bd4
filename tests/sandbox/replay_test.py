#!/usr/bin/python3
"""The replay page of warloom-sandbox (--html) in headless Chromium: for every example it shows chosen
times and compares what the page draws (units, their places and nations, each smart object's state,
the events at that time, a chosen unit's details) with the JSON Lines record of the same run; it plays
the page and reports the frames drawn a second; a name that looks like markup stays text; no script
error anywhere.

    replay_test.py --sandbox PATH --examples DIR [unittest arguments]"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "sandbox"))
import replay_browser  # noqa: E402

SANDBOX = ""
EXAMPLES = ""
TIMES_PER_EXAMPLE = 24  # times shown and compared, spread over the run


def write_page(scenario, folder, name):
    page, events = os.path.join(folder, name + ".html"), os.path.join(folder, name + ".jsonl")
    done = subprocess.run([SANDBOX, "--quiet", "--html", page, "--events", events, scenario],
                          capture_output=True, text=True, timeout=300)
    if done.returncode not in (0, 3):
        raise AssertionError(f"{scenario}: exit {done.returncode}\n{done.stderr}")
    with open(events) as file:
        return page, [json.loads(line) for line in file]


def fields(event):
    return {key: value for key, value in event.items() if key not in ("t", "event")}


class Record:
    """What the JSON Lines say of a run at a time."""

    def __init__(self, events):
        self.events = events

    def at(self, t):
        return [e for e in self.events if e["t"] == t]

    def states(self, t):
        machines = {}
        for e in self.events:
            if e["t"] > t:
                break
            if e["event"] == "machine":
                machines[e["machine"]] = (e["kind"], e["group"], e["state"])
            elif e["event"] == "machine_gone":
                machines.pop(e["machine"], None)
            elif e.get("machine") in machines:  # a machine may take another group
                kind, _, state = machines[e["machine"]]
                machines[e["machine"]] = (kind, e["group"], e["to"] if e["event"] == "state" else state)
        return machines

    def last_before(self, t, kind, key):
        """The last event of a kind at or before t for each value of a key."""
        return {e[key]: e for e in self.events if e["t"] <= t and e["event"] == kind}

    def gone(self, unit, t):
        return any(e["t"] <= t and e["event"] in ("death", "erased") and e["unit"] == unit for e in self.events)

    def watched(self, machine, t):
        """A machine's watched variables as last recorded at or before t."""
        return {e["name"]: e["value"] for e in self.events
                if e["t"] <= t and e["event"] == "machine_variable" and e["machine"] == machine}

    def times(self):
        """Times worth showing: where units appear, fall or change sides, states change, and the end."""
        kinds = {"unit", "death", "nation", "state", "machine", "machine_gone", "fight", "order", "line", "area"}
        chosen = sorted({e["t"] for e in self.events if e["event"] in kinds} | {self.events[-1]["t"]})
        step = max(1, len(chosen) // TIMES_PER_EXAMPLE)
        return sorted(set(chosen[::step]) | {chosen[-1]})


class Page:
    def __init__(self, browser, page):
        self.browser = replay_browser.load(browser, page)

    def __call__(self, script, *args):
        return self.browser.execute_script("return " + script, *args)


class ReplayTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.browser = replay_browser.open_browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.folder.cleanup()

    def open(self, scenario, name):
        page, events = write_page(scenario, self.folder.name, name)
        return Page(self.browser, page), Record(events)

    def open_text(self, name, text):
        """A scenario written out as `name`.toml and opened as `open` does."""
        scenario = os.path.join(self.folder.name, name + ".toml")
        with open(scenario, "w") as file:
            file.write(text)
        return self.open(scenario, name)

    def check_time(self, page, record, t):
        self.assertEqual(page("replay.setTime(arguments[0])", t), t)
        units = {u["id"]: u for u in page("replay.units()")}
        for e in record.at(t):
            if e["event"] in ("unit", "death"):
                unit = units.get(e["unit"])
                self.assertIsNotNone(unit, f"unit {e['unit']} on the map at {e['event']}")
                self.assertEqual((round(unit["x"]), round(unit["y"])), (e["x"], e["y"]), f"unit {e['unit']}'s place")
                self.assertEqual(unit["fallen"], e["event"] == "death")
                self.assertEqual(unit["nation"], e["nation"])
            elif e["event"] == "nation" and e["unit"] in units:
                self.assertEqual(units[e["unit"]]["nation"], e["to"], f"unit {e['unit']} changed sides")
        lanes = {lane["machine"]: (lane["kind"], lane["group"], lane["state"]) for lane in page("replay.lanes()")}
        self.assertEqual({str(k): v for k, v in lanes.items()}, {str(k): v for k, v in record.states(t).items()})
        shown = [(e["kind"], e["fields"]) for e in page("replay.currentEvents()")]
        self.assertEqual(shown, [(e["event"], fields(e)) for e in record.at(t)])
        self.assertTrue(page("replay.shownRows()"))
        holders = {area["name"]: area["holder"] for area in page("replay.areas()")}
        nodes = {node["name"]: node["place"] for node in page("replay.nodes()")}
        for e in record.last_before(t, "area", "area").values():
            self.assertEqual(holders[e["area"]], e["holder"], f"area {e['area']}'s holder")
        for e in record.last_before(t, "node", "node").values():
            self.assertEqual(nodes.get(e["node"]), {"node": e["node"], "x": e["x"], "y": e["y"], "r": e["r"]})

    def check_filter(self, page, record):
        groups = sorted({e["group"] for e in record.events if e.get("group")})
        if not groups:
            return
        group = groups[len(groups) // 2]
        t = next(e["t"] for e in reversed(record.events) if e.get("group") == group)
        page("replay.filter(arguments[0], '')", group)
        page("replay.setTime(arguments[0])", t)
        shown = [(e["kind"], e["fields"]) for e in page("replay.currentEvents()")]
        self.assertEqual(shown, [(e["event"], fields(e)) for e in record.at(t) if e.get("group") == group])
        page("replay.filter('', '')")

    def check_chosen(self, page, record):
        placed = [e for e in record.events if e["event"] == "unit" and e.get("group")]
        for made in placed[:: max(1, len(placed) // 4)]:
            page("replay.setTime(arguments[0])", made["t"])
            info = page("replay.choose(arguments[0])", made["unit"])
            self.assertIn(made["group"], info["groups"].split(", "), f"unit {made['unit']}'s group")
            self.assertEqual(info["type"], made["type"])
            self.check_machines(info, record, made["t"])
        # A unit of each watched machine's group, when the watched variables last changed while it was there.
        changes = [e for e in record.events if e["event"] == "machine_variable" and e["machine"] in record.states(e["t"])]
        for e in {e["machine"]: e for e in changes}.values():
            unit = next((u for u in placed if u["group"] == e["group"] and not record.gone(u["unit"], e["t"])), None)
            if unit is None:
                continue
            page("replay.setTime(arguments[0])", e["t"])
            info = page("replay.choose(arguments[0])", unit["unit"])
            if e["group"] in info["groups"].split(", "):  # the unit may have been moved to another group since
                self.assertIn(e["machine"], [m["machine"] for m in info["machines"]], f"{e['group']}'s machine")
            self.check_machines(info, record, e["t"])
        page("replay.choose(null)")

    def check_machines(self, info, record, t):
        """The chosen unit's machines: those of its groups there at t, with their states and watched variables."""
        groups = info["groups"].split(", ")
        states = record.states(t)
        expected = [(m, kind, group, state, record.watched(m, t)) for m, (kind, group, state) in states.items()
                    if group in groups]
        shown = [(m["machine"], m["kind"], m["group"], m["state"], m["variables"]) for m in info["machines"]]
        self.assertEqual(sorted(shown, key=str), sorted(expected, key=str))

    def test_every_example_shows_what_its_record_says(self):
        examples = sorted(f for f in os.listdir(EXAMPLES) if f.endswith(".toml"))
        self.assertTrue(examples)
        for example in examples:
            with self.subTest(example):
                page, record = self.open(os.path.join(EXAMPLES, example), example[:-5])
                for t in record.times():
                    with self.subTest(t=t):
                        self.check_time(page, record, t)
                self.check_filter(page, record)
                self.check_chosen(page, record)
                self.assertEqual(replay_browser.script_errors(self.browser), [])

    def test_playing_moves_the_time_and_draws_frames(self):
        page, record = self.open(os.path.join(EXAMPLES, "guard_and_patrol.toml"), "playing")
        page("replay.setTime(0)")
        frames = page("replay.frames()")
        page("replay.play()")
        started = time.monotonic()
        time.sleep(1.0)
        page("replay.pause()")
        drawn = page("replay.frames()") - frames
        print(f"\nreplay: {drawn / (time.monotonic() - started):.0f} frames a second while playing", file=sys.stderr)
        self.assertGreater(drawn, 1)
        self.assertGreater(page("replay.time()"), 0)
        self.assertEqual(replay_browser.script_errors(self.browser), [])

    def test_keys_move_the_time_and_change_the_speed(self):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        page, record = self.open(os.path.join(EXAMPLES, "guard_and_patrol.toml"), "keys")
        page("replay.setTime(1000)")
        speed = page("replay.setSpeed(2)")

        def press(*keys):
            chain = ActionChains(self.browser)
            for key in keys:
                chain = chain.key_down(key) if key == Keys.SHIFT else chain.send_keys(key)
            if Keys.SHIFT in keys:
                chain = chain.key_up(Keys.SHIFT)
            chain.perform()
            return page("replay.time()")

        self.assertEqual(press(Keys.ARROW_RIGHT), 1100)
        self.assertEqual(press(Keys.ARROW_LEFT), 1000)
        self.assertEqual(press(Keys.SHIFT, Keys.ARROW_LEFT), 0)
        self.assertEqual(press(Keys.END), record.events[-1]["t"])
        self.assertEqual(press(Keys.HOME), 0)
        press("+")
        self.assertGreater(page("replay.speed()"), speed)
        press(" ")
        self.assertTrue(page("replay.playing()"))
        press(" ")
        self.assertFalse(page("replay.playing()"))
        self.assertEqual(replay_browser.script_errors(self.browser), [])

    def test_a_unit_stands_where_it_stood_until_it_sets_off(self):
        page, record = self.open_text(
            "set_off", '[map]\nwidth = 3200\nheight = 1600\n[run]\nuntil = 3000\n'
                       '[[unit_types]]\nname = "scout"\ntype = 1\n'
                       '[[groups]]\nname = "Sentry"\nnation = 0\nunit = "scout"\ncount = 1\nat = [100, 100]\n'
                       '[[events]]\nat = 2000\nmove = "Sentry"\nto = [1500, 100]\n')
        sentry = next(e["unit"] for e in record.events if e["event"] == "unit")
        for t, still in ((1000, True), (1990, True), (2400, False)):
            with self.subTest(t=t):
                page("replay.setTime(arguments[0])", t)
                unit = next(u for u in page("replay.units()") if u["id"] == sentry)
                self.assertEqual((round(unit["x"]), round(unit["y"])) == (100, 100), still, unit)
        self.assertEqual(replay_browser.script_errors(self.browser), [])

    def test_a_unit_shows_the_groups_it_stands_in_at_each_time(self):
        page, record = self.open_text(
            "joined", '[map]\nwidth = 2000\nheight = 1000\n[run]\nuntil = 3000\n'
                       '[[unit_types]]\nname = "scout"\ntype = 1\n'
                       '[[groups]]\nname = "Post"\nnation = 0\nunit = "scout"\ncount = 1\nat = [500, 500]\n'
                       '[[groups]]\nname = "Chosen"\nnation = 0\n'
                       '[[events]]\nat = 900\nselect = "Post"\nnation = 0\n'
                       '[[calls]]\nat = 1000\nfunction = "GROUP_AddSelected"\n'
                       'params = { Group = "Chosen", Nation = 0 }\n'
                       '[[calls]]\nat = 2000\nfunction = "GROUP_RemoveAllUnits"\nparams = { Group = "Post" }\n')
        scout = next(e["unit"] for e in record.events if e["event"] == "unit")
        for t, groups in ((0, {"Post"}), (900, {"Post"}), (1000, {"Post", "Chosen"}), (2900, {"Chosen"})):
            with self.subTest(t=t):
                page("replay.setTime(arguments[0])", t)
                self.assertEqual(set(page("replay.choose(arguments[0])", scout)["groups"].split(", ")), groups)
        self.assertEqual(replay_browser.script_errors(self.browser), [])

    def test_names_are_text_never_markup(self):
        with open(os.path.join(EXAMPLES, "guard_and_patrol.toml")) as file:
            text = file.read()
        name = "<script>window.hacked=1</script><b>Guards"
        page, record = self.open_text("markup", text.replace('"Guards"', json.dumps(name)))
        self.assertIsNone(page("window.hacked"))
        self.assertEqual(page("document.querySelectorAll('script').length"), 2)
        self.assertEqual(page("document.querySelectorAll('b').length"), 0)
        options = page("[...document.querySelectorAll('#group-filter option')].map(o => o.textContent)")
        self.assertIn(name, options)
        self.assertIn(name, [lane["group"] for lane in page("replay.lanes()")])
        self.assertEqual(replay_browser.script_errors(self.browser), [])


def main():
    global SANDBOX, EXAMPLES
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--sandbox", required=True)
    parser.add_argument("--examples", required=True)
    known, rest = parser.parse_known_args()
    SANDBOX, EXAMPLES = known.sandbox, known.examples
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
