// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveSetupController.h"

#include <functional>
#include <stop_token>

namespace qm {

// One scan: its generation, what the screen showed before it, and how to stop
// it. `done` is called once, on the main thread, by whichever ending comes first.
struct AdaptiveSetupController::ScanJob {
    quint64 generation = 0;
    Phase previousPhase = Phase::idle;
    QString previousFailureMessage;
    QString previousNote;
    std::stop_source stop;
    std::function<void(bool applied)> done;
    bool finished = false;
};

// The running install: the handle that cancels it.
struct AdaptiveSetupController::InstallTask {
    std::stop_source stop;
};

} // namespace qm
