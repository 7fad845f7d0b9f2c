// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// A path argument as a location: trimmed, a leading "~" or "~user" expanded,
// "." and ".." removed; a relative path lies in the home folder.
QString resolveToolPath(const QString& argument);

// Several paths in one argument, one per line, each resolved; blank lines
// are skipped.
QStringList resolvedToolPaths(const QString& argument);

// Whether the tools may create, change, move or trash `path`: only inside the
// home folder (not the home folder itself) or a user mount under
// /media/$USER or /run/media/$USER, and never below a component that begins
// with "." (settings, keys, launchers and autostart entries live there). The
// place is judged where the path really leads: the deepest existing folder
// on the way is resolved through its links, and a final component that is
// itself a link is refused. Throws ComputerToolError `protectedPath`.
void checkToolPathAllowed(const QString& path);

// Whether the tools may list, read or open `path`, which exists: refused when
// it leads into a hidden item or into /proc, /sys or /dev (key files and
// browser profiles are not read without a question, nor endless devices).
// A regular file with more than one name is refused too: it may be a hard
// link to a protected file (a key under ~/.ssh), and nothing short of a walk
// of every hidden folder tells which file its other name is.
// Throws ComputerToolError `protectedPath`.
void checkToolPathReadable(const QString& path);

// Whether the tools may copy `path`, or move it (a move to another disk
// copies): refused when it is, or a folder holds, a regular file with more
// than one name, as checkToolPathReadable refuses reading one. Nothing is
// followed. Throws ComputerToolError `protectedPath`.
void checkToolPathCopyable(const QString& path);

// The location a reading tool's `path` argument names: fails with "path is
// required" without one, `notFound` when nothing is there, and as
// checkToolPathReadable does.
QString resolveReadableToolPath(const std::optional<QString>& argument);

} // namespace qm
