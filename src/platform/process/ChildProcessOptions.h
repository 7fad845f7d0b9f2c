// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <stop_token>

namespace qm {

// How one child is run and held in bounds. Every child has a time limit and an
// output cap; the defaults are for a helper that answers a question, a caller
// whose child works for long (a download) sets both generously. The child is in
// a process group of its own, and a stop reaches the whole group; it dies with
// the thread that started it.
struct ChildProcessOptions {
    using ChunkCallback = std::function<void(const QByteArray&)>;
    static constexpr std::chrono::milliseconds defaultForceKillDelay{2000};

    // Counted from the launch; past it the group is stopped and the result is
    // marked timed out.
    std::chrono::milliseconds timeLimit{std::chrono::minutes(1)};
    // Bytes on standard output and standard error together; past it the group
    // is stopped, the result is marked overflowed and each stream is cut to it.
    qsizetype outputCap = 16 * 1024 * 1024;
    // Between the terminate request and the one forced kill of the group.
    std::chrono::milliseconds forceKillDelay = defaultForceKillDelay;
    // A stop of this token stops the group and makes the run throw
    // CancellationError; a token already stopped launches nothing.
    std::stop_token stopToken;
    // Called on a reader thread with each chunk as it arrives (and what is left
    // once the child has ended). A stream with a callback is not kept in the
    // result; one without is.
    ChunkCallback onStandardOutput;
    ChunkCallback onStandardError;
    // An open descriptor the child reads as its standard input (the caller
    // keeps it open until the run ends and closes it); -1 gives /dev/null.
    int standardInput = -1;
    // Whether what the child starts dies with the launching thread too, not
    // the child alone: for a program that runs others for long (pip under
    // ensurepip), which would otherwise run on as orphans when the
    // application is killed. It costs one more fork for the run.
    bool groupDiesWithLauncher = false;
};

} // namespace qm
