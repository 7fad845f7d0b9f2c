#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks what scripts/test says about its stages, and the settings it refuses.

The stage lines come from CTest's own JUnit records of a small CTest project
configured here, whose cases pass, fail and skip the ways GoogleTest's and the
benchmarks' do; the settings are tried on scripts/test itself, which must
refuse a wrong one before it installs or builds anything.

Usage: test_stages_test.py
"""

import importlib.machinery
import importlib.util
import os
import subprocess
import tempfile
import textwrap
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")


def load_script(name):
    loader = importlib.machinery.SourceFileLoader(name.replace("-", "_"), os.path.join(SCRIPTS, name))
    spec = importlib.util.spec_from_loader(loader.name, loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


summary = load_script("test-summary")

# A case that prints what GoogleTest prints for GTEST_SKIP() << reason.
GTEST_SKIP = ("printf '[ RUN      ] A.%s\\n/src/A.cpp:7: Skipped\\n%s\\n\\n"
              "[  SKIPPED ] A.%s (0 ms)\\n'")


def skipping(name, reason):
    return GTEST_SKIP % (name, reason, name)


class StageLines(unittest.TestCase):
    """A CTest project run twice, as two stages, with its JUnit records."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        source = os.path.join(self.folder.name, "source")
        self.build = os.path.join(self.folder.name, "build")
        os.makedirs(source)
        hub = "skipped: the model hub is not reachable (http://127.0.0.1:9: the connection was refused)"
        cases = {
            "Ordinary.Passes": "true",
            "Ordinary.Fails": "false",
            "Ordinary.SkipsOnTheIndex": skipping("Index", "the package index is not reachable (pip: <none> & more)"),
            "Bench.SkipsByStatus": "echo 'no second core to measure on'; exit 77",
            "Real.First": skipping("First", hub),
            "Real.Second": skipping("Second", hub),
            "Real.Third": skipping("Third", "skipped: the model hub does not serve a/b at c here (HTTP 404)"),
            # A case of the stage that needs no model passes without proving one.
            "Real.Fixture": "true",
            "Proving.One": "echo 'real model: a/b.bin at 1'",
            "Proving.Two": "echo 'real model: a/b.bin at 1'; echo 'real model: c/d.gguf at 2' >&2",
        }
        lines = ["cmake_minimum_required(VERSION 3.25)", "project(stages NONE)", "enable_testing()"]
        for name, command in cases.items():
            lines.append(f'add_test(NAME {name} COMMAND sh -c "{command.replace(chr(34), chr(92) + chr(34))}")')
            label = {"Real": "real-models", "Proving": "proving"}.get(name.split(".")[0], "ordinary")
            lines.append(f'set_tests_properties({name} PROPERTIES LABELS {label} '
                         'SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]" SKIP_RETURN_CODE 77)')
        with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as lists:
            lists.write("\n".join(lines) + "\n")
        subprocess.run(["cmake", "-S", source, "-B", self.build], check=True, capture_output=True)
        self.ordinary = self.stage("ordinary", "^ordinary$")
        self.real = self.stage("real", "^real-models$")
        self.proving = self.stage("proving", "^proving$")

    def tearDown(self):
        self.folder.cleanup()

    def stage(self, name, label):
        junit = os.path.join(self.folder.name, name + ".xml")
        subprocess.run(["ctest", "--output-junit", junit, "--label-regex", label], cwd=self.build,
                       capture_output=True)
        return junit

    def test_each_stage_counts_its_cases_and_the_reasons_of_its_skips(self):
        lines = summary.summary([
            ("The fuzz targets' compile check", "check", "", "every source compiles"),
            ("The tests", "tests", self.ordinary, ""),
            ("The registry tests", "tests", "", "QM_REAL_REGISTRY=0"),
            ("The real-model tests' core set", "real-models", self.real, ""),
            ("The real-model tests' extended set", "real-models", "", "QM_REAL_MODELS=core"),
        ])
        self.assertEqual(lines, [
            "The fuzz targets' compile check: every source compiles.",
            "The tests: 4 cases run, 1 passed, 1 failed, 2 skipped (1: the package index is not reachable "
            "(pip: <none> & more); 1: no second core to measure on).",
            "The registry tests: not run (QM_REAL_REGISTRY=0).",
            "The real-model tests' core set: 4 cases run, 1 passed (0 on a real model), 3 skipped (2: the model hub "
            "is not reachable (http://127.0.0.1:9: the connection was refused); 1: the model hub does not serve a/b "
            "at c here (HTTP 404)).",
            "The real-model tests' extended set: not run (QM_REAL_MODELS=core).",
            "No real model was proven: no case that ran one passed.",
        ])

    def test_the_models_of_the_passing_cases_are_counted_and_a_missing_record_is_said(self):
        lines = summary.summary([
            ("The real-model tests' core set", "real-models", self.real, ""),
            ("The real-model tests' extended set", "real-models", self.proving, ""),
            ("The benchmarks' short runs", "tests", os.path.join(self.folder.name, "absent.xml"), ""),
        ])
        self.assertEqual(lines[1], "The real-model tests' extended set: 2 cases run, 2 passed (2 on a real model), "
                                   "0 skipped.")
        self.assertTrue(lines[2].startswith("The benchmarks' short runs: CTest left no record of its cases ("),
                        lines[2])
        self.assertEqual(lines[3], "Real models proven: 2 published model files, in 2 passing cases.")

    def test_the_list_scripts_test_writes_is_read_back_whole(self):
        listing = os.path.join(self.folder.name, "list")
        with open(listing, "w", encoding="utf-8") as stages:
            stages.write(f"The tests\ttests\t{self.ordinary}\t\n")
            stages.write("The real-model tests\treal-models\t\tQM_REAL_MODELS=0\n")
        self.assertEqual(summary.read_stages(listing), [
            ("The tests", "tests", self.ordinary, ""),
            ("The real-model tests", "real-models", "", "QM_REAL_MODELS=0"),
        ])


class SkipReasons(unittest.TestCase):
    def test_the_reason_is_what_the_case_printed_about_its_skip(self):
        cases = [
            # output, reason
            ("[ RUN      ] A.b\nx.cpp:3: Skipped\nfirst line\nsecond line\n\n[  SKIPPED ] A.b (1 ms)\n",
             "first line second line"),
            ("[ RUN      ] A.b\nx.cpp:3: Skipped\n[  SKIPPED ] A.b (1 ms)\nlast words\n", "last words"),
            ("measuring needs four cores\n", "measuring needs four cores"),
            ("", "no reason printed"),
        ]
        for output, reason in cases:
            with self.subTest(reason=reason):
                self.assertEqual(summary.skip_reason(output), reason)

    def test_more_reasons_than_a_line_names_are_counted_together(self):
        reasons = summary.collections.Counter({"a": 4, "b": 3, "c": 2, "d": 1, "e": 1})
        self.assertEqual(summary.reasons_text(reasons), "4: a; 3: b; 2: c; 2: 2 other reasons")


class Settings(unittest.TestCase):
    """scripts/test refuses a wrong setting at once, before it installs anything."""

    def test_a_wrong_budget_or_mode_ends_the_run_at_its_start(self):
        cases = [
            # variable, value, a part of the sentence
            ("QM_CI_BUDGET_MINUTES", "abc", 'a whole number of minutes, 1 or more, not "abc"'),
            ("QM_CI_BUDGET_MINUTES", "1.5", 'not "1.5"'),
            ("QM_CI_BUDGET_MINUTES", "0", 'not "0"'),
            ("QM_CI_BUDGET_MINUTES", "-5", 'not "-5"'),
            ("QM_CI_BUDGET_MINUTES", "00", 'not "00"'),
            ("QM_REAL_MODELS", "some", 'QM_REAL_MODELS must be auto, all, core or 0, not "some"'),
        ]
        with tempfile.TemporaryDirectory() as build:
            for variable, value, said in cases:
                with self.subTest(variable=variable, value=value):
                    environment = dict(os.environ, QM_BUILD_DIR=build, **{variable: value})
                    run = subprocess.run([os.path.join(SCRIPTS, "test")], env=environment, capture_output=True,
                                         text=True, timeout=60)
                    self.assertEqual(run.returncode, 2, run.stderr)
                    self.assertIn(said, run.stderr)
                    self.assertEqual(run.stdout, "")
                    self.assertEqual(os.listdir(build), [])


if __name__ == "__main__":
    unittest.main()
