// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessRunner.h"
#include "platform/process/ChildExitStatus.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <stop_token>

namespace qm::MediaDownloader {

class LineSink;

// How a helper run that reads its output as it arrives ended.
struct HelperRunOutcome {
    ChildExitStatus status;
    // The application or the holder of the child's handle asked it to stop;
    // a death by a signal without this is a crash.
    bool stopAsked = false;
};

// A download may run for hours; one still running after a day, or one that
// has written this much, is stuck and is stopped.
inline constexpr std::chrono::hours helperRunLimit{24};
inline constexpr qsizetype helperRunOutputCap = qsizetype(1) << 30;

// Runs the helper with `arguments` on the child-process runner: each chunk of standard output goes to
// `onOutput` as it arrives (and what is left once the child has ended), the
// decodable chunks of standard error are collected in `errors`. Throws
// CancellationError when the token stops (the child is stopped first) and
// std::system_error when the launch fails. Blocking.
HelperRunOutcome runHelper(const QString& executable, const QStringList& arguments,
                           const std::function<void(const QByteArray&)>& onOutput, LineSink& errors,
                           const ChildProcessRunner::StartCallback& onStart, std::stop_token token);

} // namespace qm::MediaDownloader
