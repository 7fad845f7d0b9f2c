// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"

#include <QString>

#include <optional>

namespace qm {

// What the transcribe pane's last-job card reads from the transcription
// service and the video download, and the one-line title it derives from them.
struct TranscribePaneStatus {
    // The video download.
    bool videoWorking = false;
    bool videoFailed = false;
    QString videoNote;
    // The transcription service.
    bool busy = false;
    bool loadingModel = false;
    bool lastJobFailed = false;
    QString progressNote;
    // The cause of the failure the note tells of, when the service carried
    // one; else the cause is the one the note's words name.
    std::optional<FailureCause> failureCause;
    // "ui.showModelNames": when off, notes naming engines, models or paths are
    // replaced by a plain sentence.
    bool showModelNames = false;

    // The status of the current or last job, in the interface language.
    QString title() const;
    // The service's progress note as shown: translated, and masked when it
    // carries technical detail that the user did not ask to see.
    QString progressText() const;
};

} // namespace qm
