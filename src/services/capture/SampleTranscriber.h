// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/LanguageChoice.h"

#include <QString>

#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

// The transcription service's entry for recorded samples, as the system-audio
// capture hands it a finished recording. The transcription service implements
// it; the capture controller holds it without owning it.
class SampleTranscriber {
public:
    virtual ~SampleTranscriber() = default;

    // Transcribes 16 kHz mono float samples. Runs on a worker thread and may
    // take long. `sourceName` names the result in the library, where it is
    // saved when `saveToHistory` is true; absent `language` means the language
    // setting; `quiet` keeps no job and posts no start or silence note;
    // `interactive` marks live audio (the live workload, and the streaming
    // engine where the settings allow it). Returns the transcript, empty when
    // the audio holds no speech or nothing could be used; throws `CancellationError` once `stop` is requested, or
    // another exception whose message tells the failure.
    virtual QString transcribe(std::vector<float> samples, const QString& sourceName, bool saveToHistory,
                               std::optional<LanguageChoice> language, bool quiet, bool interactive,
                               std::stop_token stop) = 0;

    // Sets the service's own progress note, which tells how a transcription
    // ended. Main thread.
    virtual void setProgressNote(const QString& note) = 0;
};

} // namespace qm
