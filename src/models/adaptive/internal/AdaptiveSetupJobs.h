// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveSetupSettingsState.h"
#include "models/adaptive/AdaptiveSetupController.h"

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

// One scan: its generation, what the screen showed before it, and how to stop
// it. `done` is called once, on the main thread, by whichever ending comes first.
struct AdaptiveSetupController::ScanJob {
    quint64 generation = 0;
    Phase previousPhase = Phase::idle;
    CausedFailure previousFailure;
    NoteText previousNote;
    std::stop_source stop;
    std::function<void(bool applied)> done;
    bool finished = false;
};

// The running install: the handle that cancels it, and the settings from
// before the run wrote its plan (main thread only). They are set while the
// run's writes may need undoing, so a controller destroyed mid-run puts them
// back as a cancelled run does.
struct AdaptiveSetupController::InstallTask {
    std::stop_source stop;
    std::optional<AdaptiveSetupSettingsState> settingsBefore;
};

} // namespace qm
