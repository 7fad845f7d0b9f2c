#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs Qt's moc through a cache shared by every clone of the tree.

The build runs moc on every header that declares a QObject, in every fresh
build folder: a few hundred runs, each reading the Qt and C++ standard headers
again, which cost as much as compiling the whole tree from the compiler cache.
moc's output depends only on its arguments and on the files its dependency
list names, so this wrapper keeps the outputs under that key, the way ccache's
direct mode does: a first-level key over moc itself, the arguments and the
header; under it, each earlier run's dependency list with the digests of the
files it named; and when every file still has its digest, the outputs of that
run. Paths inside the source and build folders are stored relative to them,
so another clone hits the same entries. Files of the tree are compared by
content (a fresh clone gives them new times), files outside it by size and
time.

Anything the wrapper does not understand, and any failure of the cache itself,
runs moc unchanged. QM_MOC_CACHE=0 turns the cache off.

Usage: moc_cache.py <moc> <source folder> <build folder> <moc arguments...>
"""

import hashlib
import json
import os
import random
import subprocess
import sys
import tempfile
import time

MANIFEST_ENTRIES = 16
UNUSED_DAYS = 30


def cache_folder():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "quillmarsh", "moc")


class Invocation:
    """The parts of a moc command line the cache needs; cacheable() says
    whether the wrapper understands the command line well enough to key it."""

    def __init__(self, args):
        self.args = args
        self.output = None
        self.input = None
        self.json = False
        self.dep_file = None
        wants_deps = False
        i = 0
        while i < len(args):
            a = args[i]
            if a == "-o" and i + 1 < len(args):
                self.output = args[i + 1]
                i += 2
                continue
            if a == "--output-json":
                self.json = True
            elif a == "--output-dep-file":
                wants_deps = True
            elif a == "--dep-file-path" and i + 1 < len(args):
                self.dep_file = args[i + 1]
                i += 2
                continue
            elif a in ("--include", "-I", "-D", "-U", "-M", "--dep-file-rule-name") and i + 1 < len(args):
                i += 2
                continue
            elif not a.startswith("-"):
                self.input = a
            i += 1
        if wants_deps and self.output and not self.dep_file:
            self.dep_file = self.output + ".d"
        if not wants_deps:
            self.dep_file = None

    def cacheable(self):
        # Without a dependency list the wrapper cannot know what the output
        # depends on, and an argument file (@file) hides arguments from the
        # key: such runs always go to moc.
        if any(a.startswith("@") for a in self.args):
            return False
        return bool(self.output and self.input and self.dep_file and os.path.isfile(self.input))

    def outputs(self):
        files = {"out": self.output, "d": self.dep_file}
        if self.json:
            files["json"] = self.output + ".json"
        return files


class Roots:
    """The source and build folders, written as marks in what the cache keeps."""

    def __init__(self, source, build):
        # The longer folder first: the build folder usually sits inside the source.
        pairs = [("@QM_SOURCE_ROOT@", source.rstrip("/")), ("@QM_BUILD_ROOT@", build.rstrip("/"))]
        self.pairs = sorted(pairs, key=lambda p: len(p[1]), reverse=True)

    def marked(self, text):
        for mark, path in self.pairs:
            text = text.replace(path + "/", mark + "/")
        return text

    def unmarked(self, text):
        for mark, path in self.pairs:
            text = text.replace(mark + "/", path + "/")
        return text

    def layout(self):
        """Where the source folder lies from the build folder: moc writes the
        header's include relative to its output."""
        source = [p for m, p in self.pairs if m == "@QM_SOURCE_ROOT@"][0]
        build = [p for m, p in self.pairs if m == "@QM_BUILD_ROOT@"][0]
        return os.path.relpath(source, build)

    def contains(self, path):
        return any(path.startswith(p + "/") for _, p in self.pairs)


def sha(data):
    return hashlib.sha256(data).hexdigest()


def file_digest(path, roots):
    """Content for files of the tree, size and time for the rest."""
    try:
        if roots.contains(path):
            with open(path, "rb") as f:
                return "c" + sha(f.read())
        st = os.stat(path)
        return "s%d:%d" % (st.st_size, st.st_mtime_ns)
    except OSError:
        return "missing"


def dependency_paths(dep_text):
    """The prerequisites of a make-style rule written by moc."""
    body = dep_text.replace("\\\n", " ")
    _, _, prerequisites = body.partition(": ")
    paths, current = [], ""
    for token in prerequisites.split(" "):
        if not token.strip():
            continue
        # moc escapes spaces in paths with a backslash.
        if current.endswith("\\"):
            current = current[:-1] + " " + token
        else:
            if current:
                paths.append(current)
            current = token
    if current:
        paths.append(current.strip())
    return [p.strip() for p in paths if p.strip()]


def first_key(moc, invocation, roots):
    st = os.stat(moc)
    h = hashlib.sha256()
    h.update(("%s|%d|%d|%s\n" % (moc, st.st_size, st.st_mtime_ns, roots.layout())).encode())
    h.update(json.dumps([roots.marked(a) for a in invocation.args]).encode())
    with open(invocation.input, "rb") as f:
        h.update(f.read())
    return h.hexdigest()


def write_atomically(path, data):
    folder = os.path.dirname(path)
    os.makedirs(folder, exist_ok=True)
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".tmp-")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def read_manifest(path):
    try:
        with open(path, "r", encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return []


def matching_result(manifest, roots):
    for entry in manifest:
        if all(file_digest(roots.unmarked(p), roots) == d for p, d in entry["deps"]):
            return entry["result"]
    return None


def restore(result_folder, invocation, roots):
    for name, target in invocation.outputs().items():
        with open(os.path.join(result_folder, name), "rb") as f:
            data = f.read()
        if name == "d":
            data = roots.unmarked(data.decode("utf-8")).encode("utf-8")
        write_atomically(target, data)
    for stream, name in ((sys.stdout.buffer, "stdout"), (sys.stderr.buffer, "stderr")):
        with open(os.path.join(result_folder, name), "rb") as f:
            stream.write(roots.unmarked(f.read().decode("utf-8", "replace")).encode("utf-8"))
    os.utime(result_folder)


def store(folder, key, invocation, roots, completed):
    with open(invocation.dep_file, "r", encoding="utf-8") as f:
        dep_text = f.read()
    deps = [[roots.marked(p), file_digest(p, roots)] for p in dependency_paths(dep_text)]
    result = sha(json.dumps([key, deps]).encode())
    result_folder = os.path.join(folder, "results", result[:2], result)
    if not os.path.isdir(result_folder):
        staging = tempfile.mkdtemp(dir=_make(os.path.dirname(result_folder)), prefix=".tmp-")
        for name, source in invocation.outputs().items():
            with open(source, "rb") as f:
                data = f.read()
            if name == "d":
                data = roots.marked(data.decode("utf-8")).encode("utf-8")
            with open(os.path.join(staging, name), "wb") as f:
                f.write(data)
        for name, data in (("stdout", completed.stdout), ("stderr", completed.stderr)):
            with open(os.path.join(staging, name), "wb") as f:
                f.write(roots.marked(data.decode("utf-8", "replace")).encode("utf-8"))
        try:
            os.rename(staging, result_folder)
        except OSError:
            pass  # another build stored the same result first
    manifest_path = os.path.join(folder, "manifests", key[:2], key)
    manifest = [e for e in read_manifest(manifest_path) if e.get("result") != result]
    manifest.insert(0, {"deps": deps, "result": result})
    write_atomically(manifest_path, json.dumps(manifest[:MANIFEST_ENTRIES]).encode("utf-8"))


def _make(path):
    os.makedirs(path, exist_ok=True)
    return path


def forget_unused(folder):
    """Now and then, removes results no build has used for a month."""
    if random.random() > 0.01:
        return
    limit = time.time() - UNUSED_DAYS * 86400
    results = os.path.join(folder, "results")
    for shard in os.listdir(results) if os.path.isdir(results) else []:
        for entry in os.listdir(os.path.join(results, shard)):
            path = os.path.join(results, shard, entry)
            try:
                if os.stat(path).st_mtime < limit:
                    for name in os.listdir(path):
                        os.remove(os.path.join(path, name))
                    os.rmdir(path)
            except OSError:
                pass


def run_moc(moc, args):
    return subprocess.run([moc] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def main(argv):
    if len(argv) < 4:
        sys.stderr.write("usage: moc_cache.py <moc> <source folder> <build folder> <moc arguments...>\n")
        return 2
    moc, roots, args = argv[0], Roots(argv[1], argv[2]), argv[3:]
    invocation = Invocation(args)
    if os.environ.get("QM_MOC_CACHE") == "0" or not invocation.cacheable():
        os.execv(moc, [moc] + args)
    folder = cache_folder()
    try:
        key = first_key(moc, invocation, roots)
        result = matching_result(read_manifest(os.path.join(folder, "manifests", key[:2], key)), roots)
        if result:
            restore(os.path.join(folder, "results", result[:2], result), invocation, roots)
            return 0
    except Exception:  # a damaged or unreadable cache entry: moc makes the outputs
        key = None
    completed = run_moc(moc, args)
    sys.stdout.buffer.write(completed.stdout)
    sys.stderr.buffer.write(completed.stderr)
    if completed.returncode == 0 and key:
        try:
            store(folder, key, invocation, roots, completed)
            forget_unused(folder)
        except Exception:  # keeping the outputs is never worth failing the build
            pass
    return completed.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
