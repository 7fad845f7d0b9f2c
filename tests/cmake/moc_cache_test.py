#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the moc output cache (cmake/moc_cache.py) against moc itself.

Two clones of a small tree in different folders run the wrapper on the same
header: the second must get moc's exact outputs for its own folder (the
dependency list naming its own paths), a changed header or a changed included
header must run moc again, a header moc rejects must fail as moc does and
leave nothing in the cache; a damaged entry must fall back to moc.

Usage: moc_cache_test.py <moc>
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

WRAPPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "moc_cache.py")

HEADER = """#pragma once
#include "Shared.h"
#include <QObject>
class Widget : public QObject {
    Q_OBJECT
    Q_PROPERTY(int size READ size CONSTANT)
public:
    int size() const { return SHARED_SIZE; }
};
"""


class Clone:
    def __init__(self, parent, name, moc):
        self.source = os.path.join(parent, name)
        self.build = os.path.join(self.source, "build")
        self.moc = moc
        os.makedirs(os.path.join(self.source, "src"))
        os.makedirs(self.build)
        self.write("src/Widget.h", HEADER)
        self.write("src/Shared.h", "#pragma once\n#define SHARED_SIZE 3\n")

    def write(self, relative, text):
        with open(os.path.join(self.source, relative), "w") as f:
            f.write(text)

    def output(self):
        return os.path.join(self.build, "moc_Widget.cpp")

    def args(self):
        qt = subprocess.run(["qtpaths6", "--query", "QT_INSTALL_HEADERS"], capture_output=True, text=True)
        headers = qt.stdout.strip() or "/usr/include/x86_64-linux-gnu/qt6"
        return ["-I" + os.path.join(self.source, "src"), "-I" + headers, "-I" + os.path.join(headers, "QtCore"),
                "--output-json", "--output-dep-file", "-o", self.output(),
                os.path.join(self.source, "src", "Widget.h")]

    def run(self, cache, wrapped=True):
        environment = dict(os.environ, XDG_CACHE_HOME=cache)
        command = [sys.executable, "-S", WRAPPER, self.moc, self.source, self.build] if wrapped else [self.moc]
        return subprocess.run(command + self.args(), capture_output=True, env=environment)

    def outputs(self):
        result = {}
        for suffix in ("", ".json", ".d"):
            with open(self.output() + suffix, "rb") as f:
                result[suffix] = f.read()
        return result


def results_in(cache):
    folder = os.path.join(cache, "quillmarsh", "moc", "results")
    return sum(len(files) > 0 for _, _, files in os.walk(folder))


class MocCacheTest(unittest.TestCase):
    moc = None

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.cache = os.path.join(self.folder, "cache")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_a_second_clone_gets_moc_outputs_for_its_own_folder(self):
        first, second = Clone(self.folder, "one", self.moc), Clone(self.folder, "two", self.moc)
        self.assertEqual(first.run(self.cache).returncode, 0)
        self.assertEqual(results_in(self.cache), 1)

        self.assertEqual(second.run(self.cache).returncode, 0)
        cached = second.outputs()
        self.assertEqual(results_in(self.cache), 1, "the second clone should have hit the first one's entry")
        self.assertEqual(second.run(self.cache, wrapped=False).returncode, 0)
        self.assertEqual(cached, second.outputs())
        self.assertIn(second.source.encode(), cached[".d"])
        self.assertNotIn(first.source.encode() + b"/", cached[".d"])

    def test_a_changed_header_or_included_header_runs_moc_again(self):
        clone = Clone(self.folder, "one", self.moc)
        self.assertEqual(clone.run(self.cache).returncode, 0)
        for relative, text in (("src/Widget.h", HEADER.replace("size", "count")),
                               ("src/Shared.h", "#pragma once\n#define SHARED_SIZE 4\n")):
            clone.write(relative, text)
            self.assertEqual(clone.run(self.cache).returncode, 0)
            cached = clone.outputs()
            self.assertEqual(clone.run(self.cache, wrapped=False).returncode, 0)
            self.assertEqual(cached, clone.outputs(), relative)
        self.assertEqual(results_in(self.cache), 3)

    def test_a_damaged_entry_falls_back_to_moc(self):
        clone = Clone(self.folder, "one", self.moc)
        self.assertEqual(clone.run(self.cache).returncode, 0)
        manifests = os.path.join(self.cache, "quillmarsh", "moc", "manifests")
        for folder, _, files in os.walk(manifests):
            for name in files:
                with open(os.path.join(folder, name), "w") as f:
                    f.write('[{"no deps": true}]')
        os.remove(clone.output())
        self.assertEqual(clone.run(self.cache).returncode, 0)
        cached = clone.outputs()
        self.assertEqual(clone.run(self.cache, wrapped=False).returncode, 0)
        self.assertEqual(cached, clone.outputs())

    def test_a_header_moc_rejects_fails_and_is_not_kept(self):
        clone = Clone(self.folder, "one", self.moc)
        clone.write("src/Widget.h", HEADER.replace("Q_PROPERTY(int size READ size CONSTANT)", "Q_PROPERTY(int size READ)"))
        wrapped = clone.run(self.cache)
        plain = clone.run(self.cache, wrapped=False)
        self.assertNotEqual(wrapped.returncode, 0)
        self.assertEqual(wrapped.returncode, plain.returncode)
        self.assertIn(b"Parse error", wrapped.stderr)
        self.assertEqual(results_in(self.cache), 0)


if __name__ == "__main__":
    MocCacheTest.moc = sys.argv.pop(1)
    unittest.main()
