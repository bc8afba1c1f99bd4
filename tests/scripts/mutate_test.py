#!/usr/bin/env python3
"""The mutation runner's choices that need no build: the random sample of mutants, what a choice of
CTest tests needs built and runs, and when a mutant's build is the unchanged tree's."""
import contextlib
import io
import sys
import tempfile
import threading
import types
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
import mutate  # noqa: E402

BUILD = "/tmp/scratch/build"
SANDBOX = BUILD + "/tools/sandbox/sandbox"
OUTPUTS = {SANDBOX: "sandbox", BUILD + "/tests/plugin_test": "plugin_test", BUILD + "/lib/libplugin.so": "plugin"}


def mutants(count):
    return [mutate.Mutant(f"src/{n % 7}.cpp", n, 1 + n % 3, "relational", n, n + 1, "<=") for n in range(count)]


def ctest(name, *command, **properties):
    return {"name": name, "command": list(command),
            "properties": [{"name": key, "value": value} for key, value in properties.items()]}


def interpreted(name, *arguments):
    return ctest(name, "/usr/bin/python3", "/src/tests/check.py", *arguments, "Suite")


def gtest(case):
    return ctest(case, BUILD + "/tests/plugin_test", "--gtest_filter=" + case, "--gtest_also_run_disabled_tests",
                 WORKING_DIRECTORY=BUILD + "/tests", ENVIRONMENT=["PLUGIN_TRACE=1"])


class SampleTest(unittest.TestCase):
    def test_a_seed_draws_the_same_sample_whatever_the_order_found(self):
        found = mutants(300)
        first = mutate.draw_sample(found, 20, seed=7)
        again = mutate.draw_sample(list(reversed(found)), 20, seed=7)
        self.assertEqual([m.key for m in first], [m.key for m in again])
        self.assertEqual(len({m.key for m in first}), 20)

    def test_seeds_draw_different_samples_spread_over_the_mutants(self):
        found = mutants(300)
        samples = [{m.key for m in mutate.draw_sample(found, 20, seed)} for seed in range(5)]
        self.assertEqual(len({frozenset(s) for s in samples}), 5)
        drawn = set().union(*samples)
        self.assertGreater(len(drawn), 60, "five draws of 20 from 300 overlap little")
        self.assertLessEqual(drawn, {m.key for m in found})

    def test_a_sample_larger_than_the_mutants_is_all_of_them(self):
        found = mutants(4)
        self.assertEqual({m.key for m in mutate.draw_sample(found, 10, seed=1)}, {m.key for m in found})

    def test_a_sample_keeps_its_results_apart_by_size_and_seed(self):
        names = {mutate.results_name(mutate.parse_args(["src", "-L", "unit", *extra]))
                 for extra in ([], ["--sample", "5", "--seed", "1"], ["--sample", "5", "--seed", "2"],
                               ["--sample", "6", "--seed", "1"])}
        self.assertEqual(len(names), 4)

    def test_a_seed_is_picked_when_none_is_given_but_a_report_needs_it(self):
        self.assertIsInstance(mutate.parse_args(["src", "-L", "unit", "--sample", "3"]).seed, int)
        with self.assertRaises(SystemExit), contextlib.redirect_stderr(io.StringIO()):
            mutate.parse_args(["src", "-L", "unit", "--sample", "3", "--report"])


class CtestTestsTest(unittest.TestCase):
    def test_targets_are_what_the_commands_run_or_are_handed(self):
        cases = [
            ("an interpreter handed a built program", [interpreted("s", "--sandbox", SANDBOX)], ["sandbox"]),
            ("an output handed after '='", [interpreted("s", "--plugin=" + BUILD + "/lib/libplugin.so")],
             ["plugin"]),
            ("a built test program", [gtest("A.b"), gtest("A.c")], ["plugin_test"]),
            ("a program not built yet", [{"name": "plugin_test_NOT_BUILT"}], ["plugin_test"]),
            ("both", [interpreted("s", "--sandbox", SANDBOX), gtest("A.b")], ["plugin_test", "sandbox"]),
            ("an interpreter handed no build output", [interpreted("s", "--examples", "/src/examples")], ["all"]),
            ("that and a built program", [interpreted("s"), gtest("A.b")], ["all"]),
        ]
        for what, tests, expected in cases:
            with self.subTest(what):
                self.assertEqual(mutate.needed_targets(tests, OUTPUTS), expected)

    def test_a_program_runs_its_cases_at_once_and_any_other_command_runs_whole(self):
        checked = interpreted("sandbox_Suite", "--sandbox", SANDBOX)
        plan = mutate.plan_tests([checked, gtest("A.b"), {"name": "x_NOT_BUILT"}, gtest("B.c")], BUILD)
        self.assertEqual(len(plan), 2)
        program, cwd, env, name = plan[0]
        self.assertEqual(program, [BUILD + "/tests/plugin_test", "--gtest_brief=1", "--gtest_fail_fast",
                                   "--gtest_filter=A.b:B.c"])
        self.assertEqual((cwd, env["PLUGIN_TRACE"], name), (BUILD + "/tests", "1", None))
        self.assertEqual(plan[1][0], checked["command"])
        self.assertEqual((plan[1][1], plan[1][3]), (BUILD, "sandbox_Suite"))

    def test_a_mutant_meets_the_quickest_checks_first(self):
        runs = [interpreted("slow", "1"), gtest("A.b"), interpreted("quick", "2"), interpreted("middle", "3")]
        plan = mutate.plan_tests(runs, BUILD)
        seconds = {None: 40.0, "slow": 9.0, "quick": 0.1, "middle": 2.0}
        ordered = mutate.quickest_first(plan, [seconds[run[3]] for run in plan])
        self.assertEqual([run[3] for run in ordered], [None, "quick", "middle", "slow"],
                         "the programs first, as they stop at their first failure")

    def test_a_kill_names_the_first_failing_case(self):
        cases = [
            ("[ RUN      ] A.b\n[  FAILED  ] A.b (3 ms)\n[  FAILED  ] A.c\n", "A.b"),
            ("..F\nFAIL: test_guard (__main__.Suite.test_guard)\nERROR: test_later\n", "test_guard"),
            ("Traceback (most recent call last):\n", None),
        ]
        for output, expected in cases:
            with self.subTest(expected):
                self.assertEqual(mutate.first_failure(output), expected)


class SameCodeTest(unittest.TestCase):
    """A mutant whose build compiles every object byte for byte as the unchanged tree did changes no code."""

    def test_only_a_build_of_unchanged_objects_is_the_same_code(self):
        with tempfile.TemporaryDirectory() as folder:
            build = Path(folder)
            objects = {name: build / "t" / "CMakeFiles" / "t.dir" / name for name in ("a.cpp.o", "b.cpp.o")}
            for path in objects.values():
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_bytes(b"code of " + path.name.encode())
            scratch = mutate.Scratch(0, types.SimpleNamespace(scratch=build), threading.Event())
            scratch.build = build
            scratch.pristine = {path: mutate.digest(path) for path in build.rglob("*.o")}

            def built(*names):
                return "".join(f"[ 50%] Building CXX object t/CMakeFiles/t.dir/{name}\n" for name in names)

            self.assertTrue(scratch.same_code(built("a.cpp.o", "b.cpp.o") + "[100%] Linking CXX executable t\n"))
            self.assertFalse(scratch.same_code("[100%] Built target t\n"), "nothing compiled is no evidence")
            objects["b.cpp.o"].write_bytes(b"other code")
            self.assertTrue(scratch.same_code(built("a.cpp.o")))
            self.assertFalse(scratch.same_code(built("a.cpp.o", "b.cpp.o")))
            self.assertFalse(scratch.same_code(built("c.cpp.o")), "an object the unchanged tree did not have")


if __name__ == "__main__":
    unittest.main()
