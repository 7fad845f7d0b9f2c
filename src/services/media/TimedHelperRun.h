// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/AwaitedChildProcess.h"
#include "services/media/ChildExitStatus.h"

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

// Runs the helper with `arguments` and stops it (terminate, then a forced kill
// 2 s later) when it is still running after `limit`. The limit is one timed
// wait, not a poll. A child that fails or runs out of time is not an error of
// this call: the caller judges the result. With an `outputCap` (bytes), a child
// that writes more than that on its two streams together is stopped the same
// way and each stream is cut to the cap, so a runaway child cannot fill memory.
// Throws CancellationError when the token was stopped, std::system_error when
// the launch fails. Blocking.
TimedHelperResult runHelperWithTimeout(const QString& executable, const QStringList& arguments,
                                       const AwaitedChildProcess::StartCallback& onStart,
                                       std::chrono::milliseconds limit, std::stop_token token,
                                       qsizetype outputCap = -1);

} // namespace qm::MediaDownloader
