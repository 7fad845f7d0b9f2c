// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/AwaitedChildProcess.h"
#include "services/ChildExitStatus.h"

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
};

// Runs the helper with `arguments` and stops it (terminate, then a forced kill
// 2 s later) when it is still running after `limit`. The limit is one timed
// wait, not a poll. A child that fails or runs out of time is not an error of
// this call: the caller judges the result. Throws CancellationError when the
// token was stopped, std::system_error when the launch fails. Blocking.
TimedHelperResult runHelperWithTimeout(const QString& executable, const QStringList& arguments,
                                       const AwaitedChildProcess::StartCallback& onStart,
                                       std::chrono::milliseconds limit, std::stop_token token);

} // namespace qm::MediaDownloader
