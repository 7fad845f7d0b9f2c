// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <stop_token>

namespace qm::DocumentExtractor {

// What a converter tool left behind.
struct ToolOutput {
    QByteArray output;
    QByteArray errors;  // the first maximumToolErrorBytes of standard error
    int exitStatus = 0; // the exit code, or the signal that ended the tool
};

// The most of a tool's standard output that is read; past it the tool is
// stopped and the document refused as too large.
inline constexpr qsizetype maximumToolOutputBytes = 134'217'728;
// Standard error is drained to its end but only this much is kept.
inline constexpr qsizetype maximumToolErrorBytes = 65'536;
// How long the converter may run.
inline constexpr std::chrono::seconds converterTimeLimit{120};

// A run whose standard output was held to a byte limit.
struct CappedToolRun {
    ToolOutput tool;
    bool overflowed = false; // past the limit: the output is dropped and the tool stopped
    bool timedOut = false;
};

// Runs `executable` with `arguments` (no shell), keeping at most `outputLimit`
// bytes of standard output (past it the tool is stopped) and the first
// maximumToolErrorBytes of standard error. `standardInput`, when not -1, is an
// open descriptor the tool reads as its standard input (see toolInputPath).
// Throws std::system_error when the launch fails, CancellationError when
// `token` stops.
CappedToolRun runCapped(const QString& executable, const QStringList& arguments, std::chrono::milliseconds timeout,
                        qint64 outputLimit, std::stop_token token = {}, int standardInput = -1);

// Runs `executable` with `arguments` (no shell), draining both pipes together
// so that a tool writing much to one never blocks on the other, in a process
// group of its own that is killed whole when the time runs out. Throws
// `extractionFailed` "<tool> timed out after <n> seconds" past the deadline,
// `tooLarge` past maximumToolOutputBytes, std::system_error when the launch
// fails, CancellationError when `token` stops.
ToolOutput runWithDeadline(const QString& executable, const QStringList& arguments,
                           std::chrono::milliseconds timeout, std::stop_token token = {}, int standardInput = -1);

// The path by which a tool opens the file it was given as its standard input.
// A tool handed the file we opened, never its name: a name that is not UTF-8
// cannot be passed as text, and a tool may read wildcards in a name ("[1]" in
// an archive's name made the archive tool read "1" in the same folder).
inline const QString toolInputPath = QStringLiteral("/dev/stdin");

} // namespace qm::DocumentExtractor
