#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the commands of `scripts/fuzz check`.

    fuzz_syntax_commands.py DATABASE OBJECTS COMPILER FOLDER

For each object named in the file OBJECTS, the command that compiled it in
the ordinary build (its compile_commands.json, DATABASE), run with COMPILER
for its syntax only. The units share precompiled headers of the Qt Core and
standard headers that most of them include, which clang otherwise parsed again
in each: a fuzz target's source took 2.9 CPU-seconds alone and 0.9 with one, a
batch of a library's sources 10.5 and 7.0. A header is made for each set of
units that clang would accept it for: the same language standard,
optimisation, position-independent code and macros, but for the Qt modules'
QT_<module>_LIB marks (which the precompiled headers do not read), the
header holding the marks all of its units define. A unit whose precompiled
header clang refuses compiles again without it, so that only a fault of its
own fails the check.

Writes FOLDER/precompiled.h, prints the commands that make the precompiled
headers under "# precompiled headers" and the units' commands under
"# units", one a line, each to be run from the build folder.
"""
import json
import os
import re
import shlex
import sys

HEADERS = """
QByteArray QCoreApplication QCryptographicHash QDateTime QDir QElapsedTimer
QFile QFileInfo QHash QJsonArray QJsonDocument QJsonObject QMap QObject
QProcess QRegularExpression QSet QStandardPaths QString QStringList
QTemporaryDir QThread QTimer QUrl QVariant
algorithm atomic chrono condition_variable functional future map memory
mutex optional string thread vector
""".split()

# The fewest units that pay for a precompiled header of their own (one takes
# about as long to make as three units save with it).
FEWEST_UNITS = 4

MODULE_MARK = re.compile(r"-DQT_[A-Z0-9]+_LIB$")


def compile_commands(database):
    """Each object's command, as words, without the build cache's launcher."""
    commands = {}
    with open(database) as file:
        for entry in json.load(file):
            words = shlex.split(entry["command"])
            if os.path.basename(words[0]) == "ccache":
                words = words[1:]
            if "-o" in words:
                commands[words[words.index("-o") + 1]] = words
    return commands


def unit_of(words):
    """The options of a command (compiler, -o and -c left out) and its source."""
    options = []
    source = None
    skip = False
    for at, word in enumerate(words[1:], start=1):
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word == "-c":
            source = words[at + 1]
            skip = True
        else:
            options.append(word)
    return options, source


def last_of(options, pattern, default):
    chosen = [word for word in options if re.match(pattern, word)]
    return chosen[-1] if chosen else default


def header_key(options):
    """What units must share to share one precompiled header."""
    macros = tuple(sorted(word for word in options if word.startswith("-D") and not MODULE_MARK.match(word)))
    return (last_of(options, r"-std=", ""), last_of(options, r"-O[0-9s]?$", "-O0"), "-fPIC" in options, macros)


def header_command(compiler, units, header, output):
    """Makes the precompiled header of `units` from `header`."""
    first = units[0][0]
    marks = set.intersection(*(set(w for w in options if MODULE_MARK.match(w)) for options, _ in units))
    options = [word for word in first if word.startswith("-D") and (word in marks or not MODULE_MARK.match(word))]
    for at, word in enumerate(first):
        if word in ("-isystem", "-I") and at + 1 < len(first):
            options += [word, first[at + 1]]
        elif word.startswith("-std=") or re.match(r"-O[0-9s]?$", word) or word == "-fPIC":
            options.append(word)
    return shlex.join([compiler, "-x", "c++-header", *options, "-w", header, "-o", output])


def unit_command(compiler, options, source, header=None):
    words = [compiler, *options, "-w", "-fsyntax-only"]
    if header:
        words += ["-include-pch", header]
    return shlex.join(words + [source])


def main():
    database, listing, compiler, folder = sys.argv[1:]
    commands = compile_commands(database)
    with open(listing) as file:
        objects = [line.strip() for line in file if line.strip()]
    missing = [name for name in objects if name not in commands]
    if missing:
        sys.exit("No compile command for " + ", ".join(missing))
    groups = {}
    for name in objects:
        options, source = unit_of(commands[name])
        groups.setdefault(header_key(options), []).append((options, source))
    os.makedirs(folder, exist_ok=True)
    header = os.path.join(folder, "precompiled.h")
    with open(header, "w") as file:
        file.write("".join(f"#include <{name}>\n" for name in HEADERS))
    made, units = [], []
    for index, group in enumerate(groups.values()):
        if len(group) < FEWEST_UNITS:
            units += [unit_command(compiler, options, source) for options, source in group]
            continue
        output = os.path.join(folder, f"precompiled-{index}.pch")
        made.append(header_command(compiler, group, header, output))
        for options, source in group:
            units.append(unit_command(compiler, options, source, output) + " 2>/dev/null || "
                         + unit_command(compiler, options, source))
    print("# precompiled headers")
    print("\n".join(made))
    print("# units")
    print("\n".join(units))


if __name__ == "__main__":
    main()
