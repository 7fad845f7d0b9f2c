#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks how scripts/real-model-sets decides on the real-model stage's extended set.

The decision table runs over made-up cores, budgets and costs; the listing of
the extended cases and CTest's record of their times are read from a small
CTest project configured here, as scripts/test reads the build folder's.

Usage: real_model_sets_test.py
"""

import importlib.machinery
import importlib.util
import os
import subprocess
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "real-model-sets")


def load_script():
    loader = importlib.machinery.SourceFileLoader("real_model_sets", SCRIPT)
    spec = importlib.util.spec_from_loader("real_model_sets", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


sets = load_script()

TESTS = {"Whisper.Beam": [], "Agent.Roads": ["instruction-model"], "Brief.Headings": ["instruction-model"]}


# The two-core figures the decision table counts shares of.
SHARES = {"Whisper.Beam": 240.0, "Agent.Roads": 600.0, "Brief.Headings": 360.0}


class Decision(unittest.TestCase):
    def test_the_table_of_modes_cores_and_budgets(self):
        costs = {"Whisper.Beam": 300.0, "Agent.Roads": 400.0, "Brief.Headings": 500.0}
        cases = [
            # mode, cores, jobs, seconds left, costs, decision, a word of the reason
            ("all", 2, 1, 0, {}, "run", "QM_REAL_MODELS=all"),
            ("core", 16, 8, 10**6, costs, "leave", "QM_REAL_MODELS=core"),
            ("auto", 8, 4, 0, {}, "run", "8 cores"),
            ("auto", 8, 4, 0, {}, "run", "needs about 4 min, beside the 0 min left"),
            ("auto", 2, 1, 1200, costs, "run", "last run for 3"),  # 1,200 s one at a time
            ("auto", 2, 1, 1199, costs, "leave", "last run for 3"),
            ("auto", 2, 1, 1199, costs, "leave", "needs about 20 min (this build folder's last run for 3), "
                                                 "more than the 20 min left"),
            # Four at once, but the two that hold the instruction model run one
            # after the other: 900 s, not 1,200 / 4.
            ("auto", 6, 4, 899, costs, "leave", "last run"),
            ("auto", 6, 4, 900, costs, "run", "last run"),
            # No recorded time at all: each case's own share, scaled.
            ("auto", 2, 1, 1199, {}, "leave", "share of the two-core figure, scaled to 2 cores, for 3"),
            ("auto", 2, 1, 1200, {}, "run", "share"),
            # On four cores, two at once: (600 + 360) / 2 held by the lock, 480 s.
            ("auto", 4, 2, 480, {}, "run", "scaled to 4"),
            ("auto", 4, 2, 479, {}, "leave", "scaled to 4"),
            # A recorded time and two shares, each its own: 300 + 600 + 360.
            ("auto", 2, 1, 1260, {"Whisper.Beam": 300.0}, "run", "last run for 1 and each one's share"),
            ("auto", 2, 1, 1259, {"Whisper.Beam": 300.0}, "leave", "for 2"),
            ("auto", 2, 1, -50, {}, "leave", "the 0 min left"),
        ]
        for mode, cores, jobs, left, recorded, decision, reason in cases:
            with self.subTest(mode=mode, cores=cores, left=left, reason=reason):
                got, why = sets.choose(mode, cores, jobs, left, TESTS, recorded, SHARES)
                self.assertEqual(got, decision, why)
                self.assertIn(reason, why)

    def test_a_case_without_a_recorded_time_or_a_figure_leaves_the_set_out_below_eight_cores(self):
        shares = {"Whisper.Beam": 240.0}
        got, why = sets.choose("auto", 2, 1, 10**6, TESTS, {"Agent.Roads": 10.0}, shares)
        self.assertEqual(got, "leave")
        self.assertIn("1 of its cases have no measured cost (Brief.Headings)", why)
        self.assertEqual(sets.choose("auto", 8, 4, 0, TESTS, {}, shares)[0], "run")

    def test_a_fresh_folder_on_two_cores_with_19_minutes_left_does_not_start_the_extended_set(self):
        # The extended set as the committed figure measured it, the
        # parameterised cases named as CTest lists them, with their note.
        figure = sets.TWO_CORE_FIGURES[0]["case_seconds"]
        tests = {name + ("  # GetParam() = " + name.rsplit("/", 1)[1] if name.count("/") == 2 else ""): []
                 for name in figure}
        self.assertEqual(len(tests), 26)
        got, why = sets.choose("auto", 2, 1, 19 * 60, tests, {})
        self.assertEqual(got, "leave", why)
        self.assertIn("needs about 28 min (each one's share of the two-core figure, scaled to 2 cores, for 26)", why)
        self.assertIn("26 extended real-model cases left out", sets.report(got, why, tests)[-1])
        # With the 46 minutes a two-core run has left of a 90-minute budget, it runs.
        self.assertEqual(sets.choose("auto", 2, 1, 46 * 60, tests, {})[0], "run")

    def test_each_figure_gives_the_cases_it_names_their_share(self):
        shares = sets.measured_shares([{"seconds": 600, "cases": ["A", "B", "C"]}, {"seconds": 50, "cases": ["D"]},
                                       {"case_seconds": {"E": 7, "F": 90}}])
        self.assertEqual(shares, {"A": 200.0, "B": 200.0, "C": 200.0, "D": 50.0, "E": 7.0, "F": 90.0})
        self.assertEqual(sets.case_key("P/Case.Name/secondInstruction  # GetParam() = secondInstruction"),
                         "P/Case.Name/secondInstruction")

    def test_a_left_out_set_names_every_case_and_counts_them_apart_from_skips(self):
        lines = sets.report("leave", "QM_REAL_MODELS=core", TESTS)
        self.assertEqual(lines[0], "leave")
        self.assertEqual([line for line in lines if line.startswith("  left out: ")],
                         ["  left out: Agent.Roads", "  left out: Brief.Headings", "  left out: Whisper.Beam"])
        self.assertIn("3 extended real-model cases left out (not run, and not counted as skipped)", lines[-1])
        self.assertEqual(len(sets.report("run", "QM_REAL_MODELS=all", TESTS)), 2)


class BuildFolder(unittest.TestCase):
    """A CTest project with one core and two extended cases, one holding a lock."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        source = os.path.join(self.folder.name, "source")
        self.build = os.path.join(self.folder.name, "build")
        os.makedirs(source)
        with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as lists:
            lists.write(textwrap.dedent("""\
                cmake_minimum_required(VERSION 3.25)
                project(sets NONE)
                enable_testing()
                add_test(NAME Core.Case COMMAND ${CMAKE_COMMAND} -E true)
                add_test(NAME Long.Case COMMAND ${CMAKE_COMMAND} -E true)
                add_test(NAME Locked.Case COMMAND ${CMAKE_COMMAND} -E true)
                add_test(NAME "Param/Case.Name/second  # GetParam() = second" COMMAND ${CMAKE_COMMAND} -E true)
                set_tests_properties("Param/Case.Name/second  # GetParam() = second" PROPERTIES
                                     LABELS "prog;real-models;real-models-extended")
                set_tests_properties(Core.Case PROPERTIES LABELS "prog;real-models")
                set_tests_properties(Long.Case PROPERTIES LABELS "prog;real-models;real-models-extended")
                set_tests_properties(Locked.Case PROPERTIES LABELS "prog;real-models;real-models-extended"
                                     RESOURCE_LOCK instruction-model)
                """))
        subprocess.run(["cmake", "-S", source, "-B", self.build], check=True, capture_output=True)

    def tearDown(self):
        self.folder.cleanup()

    def test_lists_the_extended_cases_with_their_locks(self):
        self.assertEqual(sets.extended_tests(self.build),
                         {"Long.Case": [], "Locked.Case": ["instruction-model"],
                          "Param/Case.Name/second  # GetParam() = second": []})

    def test_reads_the_times_ctest_recorded_and_not_the_failures_after_them(self):
        self.assertEqual(sets.recorded_costs(self.build), {})
        subprocess.run(["ctest"], cwd=self.build, check=True, capture_output=True)
        costs = sets.recorded_costs(self.build)
        # A parameterised case's name holds spaces: its time is read too.
        self.assertEqual(set(costs), {"Core.Case", "Long.Case", "Locked.Case", "Param/Case.Name/second"})
        record = os.path.join(self.build, "Testing", "Temporary", "CTestCostData.txt")
        with open(record, "w", encoding="utf-8") as data:
            data.write("Long.Case 2 310.5\nLocked.Case 0 0\n---\nLong.Case\n")
        self.assertEqual(sets.recorded_costs(self.build), {"Long.Case": 310.5})


if __name__ == "__main__":
    unittest.main()
