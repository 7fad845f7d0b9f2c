// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildExitStatus.h"

#include <QtGlobal>

#include <chrono>

namespace qm::MediaDownloader {

// How a helper run that reads its output as it arrives ended
// (HelperLinkRun::runReading).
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

} // namespace qm::MediaDownloader
