// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessRunner.h"
#include "platform/process/ChildExitStatus.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <stop_token>

namespace qm::MediaDownloader {

// What a helper run under a time limit left behind.
struct TimedHelperResult {
    ChildExitStatus status;
    QByteArray output;          // all of standard output
    QString errorText;          // all of standard error, invalid UTF-8 replaced
    bool timedOut = false;      // the limit fired while the child still ran
    bool stopRequested = false; // the holder of the child's handle asked it to stop
    bool outputOverflowed = false; // the two streams together went past the output cap
};

// Runs the helper with `arguments` on the child-process runner, with `limit`
// as its time limit and `outputCap` (bytes, both streams together) as its
// output cap, and gives its standard error as text. A child that fails, runs
// out of time or writes too much is not an error of this call: the caller
// judges the result. Throws CancellationError when the token was stopped,
// std::system_error when the launch fails. Blocking.
TimedHelperResult runHelperWithTimeout(const QString& executable, const QStringList& arguments,
                                       const ChildProcessRunner::StartCallback& onStart,
                                       std::chrono::milliseconds limit, std::stop_token token,
                                       qsizetype outputCap = ChildProcessOptions{}.outputCap);

} // namespace qm::MediaDownloader
