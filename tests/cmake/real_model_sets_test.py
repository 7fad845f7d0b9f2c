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


class Decision(unittest.TestCase):
    def test_the_table_of_modes_cores_and_budgets(self):
        costs = {"Whisper.Beam": 300.0, "Agent.Roads": 400.0, "Brief.Headings": 500.0}
        mean_case = sets.TWO_CORE_SECONDS / sets.TWO_CORE_CASES
        cases = [
            # mode, cores, jobs, seconds left, costs, decision, a word of the reason
            ("all", 2, 1, 0, {}, "run", "QM_REAL_MODELS=all"),
            ("core", 16, 8, 10**6, costs, "leave", "QM_REAL_MODELS=core"),
            ("auto", 8, 4, 0, {}, "run", "8 cores"),
            ("auto", 2, 1, 1200, costs, "run", "last run"),  # 1,200 s one at a time
            ("auto", 2, 1, 1199, costs, "leave", "last run"),
            # Four at once, but the two that hold the instruction model run one
            # after the other: 900 s, not 1,200 / 4.
            ("auto", 6, 4, 899, costs, "leave", "last run"),
            ("auto", 6, 4, 900, costs, "run", "last run"),
            # No recorded time at all: the two-core figure, scaled.
            ("auto", 2, 1, sets.TWO_CORE_SECONDS - 1, {}, "leave", "scaled to 2"),
            ("auto", 4, 2, sets.TWO_CORE_SECONDS // 2, {}, "run", "scaled to 4"),
            # Two cases without a recorded time (a skipped case has none):
            # 300 s and the figure's mean case twice.
            ("auto", 2, 1, 300 + 2 * mean_case + 1, {"Whisper.Beam": 300.0}, "run", "mean case for 2"),
            ("auto", 2, 1, 300 + 2 * mean_case - 1, {"Whisper.Beam": 300.0}, "leave", "mean case for 2"),
            ("auto", 2, 1, -50, {}, "leave", "the 0 min left"),
        ]
        for mode, cores, jobs, left, recorded, decision, reason in cases:
            with self.subTest(mode=mode, cores=cores, left=left):
                got, why = sets.choose(mode, cores, jobs, left, TESTS, recorded)
                self.assertEqual(got, decision, why)
                self.assertIn(reason, why)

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
                set_tests_properties(Core.Case PROPERTIES LABELS "prog;real-models")
                set_tests_properties(Long.Case PROPERTIES LABELS "prog;real-models;real-models-extended")
                set_tests_properties(Locked.Case PROPERTIES LABELS "prog;real-models;real-models-extended"
                                     RESOURCE_LOCK instruction-model)
                """))
        subprocess.run(["cmake", "-S", source, "-B", self.build], check=True, capture_output=True)

    def tearDown(self):
        self.folder.cleanup()

    def test_lists_the_extended_cases_with_their_locks(self):
        self.assertEqual(sets.extended_tests(self.build), {"Long.Case": [], "Locked.Case": ["instruction-model"]})

    def test_reads_the_times_ctest_recorded_and_not_the_failures_after_them(self):
        self.assertEqual(sets.recorded_costs(self.build), {})
        subprocess.run(["ctest"], cwd=self.build, check=True, capture_output=True)
        costs = sets.recorded_costs(self.build)
        self.assertEqual(set(costs), {"Core.Case", "Long.Case", "Locked.Case"})
        record = os.path.join(self.build, "Testing", "Temporary", "CTestCostData.txt")
        with open(record, "w", encoding="utf-8") as data:
            data.write("Long.Case 2 310.5\nLocked.Case 0 0\n---\nLong.Case\n")
        self.assertEqual(sets.recorded_costs(self.build), {"Long.Case": 310.5})


if __name__ == "__main__":
    unittest.main()
