// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"
#include "core/roles/DubbingSegment.h"
#include "core/roles/FeatureRole.h"

#include <QString>

#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

// The transcription service as dubbing reaches it: one audio file transcribed
// with speaker detection, with the settings dubbing has put in place
// ("transcribe.engine", "transcribe.diarization", "diar.speakerCount"), and the
// published result read back. Blocking: call it from a worker thread.
class DubbingTranscription : public FeatureRole {
public:
    struct Result {
        bool succeeded = false;
        // The service's own failure flag after the run.
        bool lastJobFailed = false;
        std::vector<DubbingSegment> segments;
        // One optional label per segment, aligned by index (it may be shorter).
        std::vector<std::optional<QString>> speakerLabels;
        // The service's status line after the run, and the cause of the
        // failure it tells, when the run knew one.
        QString progressNote;
        std::optional<FailureCause> progressNoteCause;
    };

    // Clears the service's published segments, labels and failure flag, then
    // transcribes `audioPath` under `title`, into no library folder and without
    // publishing the saved transcript. Never throws for a failed job (the
    // result says so); throws CancellationError once `stop` is requested.
    virtual Result transcribeWithSpeakers(const QString& audioPath, const QString& title, std::stop_token stop) = 0;
};

} // namespace qm
