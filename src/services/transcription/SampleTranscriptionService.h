// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/LanguageChoice.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class AdaptiveSetupInventory;
class LiveSpeechSession;
class SampleSpeechEngines;
class TranscriptionJobs;
class TranscriptionResults;
class TranscriptionStatus;
class WhisperModelHost;

// The sample entry: recorded 16 kHz mono samples become text, one call at a
// time per caller (see `SampleTranscription`). It works with the
// transcription's status, jobs and results, which outlive it, its engines,
// required (a missing one is a wiring fault, reported when first called), and
// the adaptive model setup, which start-up may hand over after a first call.
class SampleTranscriptionService {
public:
    struct Parts {
        TranscriptionStatus& status;
        TranscriptionJobs& jobs;
        TranscriptionResults& results;
        WhisperModelHost& whisperModels;
    };

    SampleTranscriptionService(Parts parts, std::shared_ptr<SampleSpeechEngines> engines,
                               std::shared_ptr<AdaptiveSetupInventory> setup);

    // The adaptive setup the calls ask about from now on; any thread.
    void setAdaptiveSetupInventory(std::shared_ptr<AdaptiveSetupInventory> inventory);

    // The text of the samples, through the engine the settings, the language
    // and `interactive` choose and the fallback chain after it. Empty when
    // there is nothing to use (silence, no speech, a failure, which the
    // progress note tells). With a `session`, the samples are that live
    // session's next chunk (TranscriptionControl::transcribeInSession).
    // Blocking.
    QString transcribe(std::vector<float> samples, const QString& sourceName, bool saveToHistory,
                       std::optional<LanguageChoice> language, bool quiet, bool interactive, std::stop_token stop,
                       std::shared_ptr<LiveSpeechSession> session = {});

private:
    Parts m_parts;
    std::shared_ptr<SampleSpeechEngines> m_engines;
    // Guards the adaptive setup.
    std::mutex m_mutex;
    std::shared_ptr<AdaptiveSetupInventory> m_setup;
    // Set by the first call that asks the setup for a scan; never cleared.
    std::atomic_bool m_requestedLiveSpeechInventoryScan{false};
};

} // namespace qm
