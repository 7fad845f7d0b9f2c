// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/LanguageChoice.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/transcription/PublishedResult.h"
#include "services/transcription/SampleTranscriptionService.h"
#include "services/transcription/TranscriptionJob.h"

namespace qm {

class LiveSpeechSession;
struct MLXAudioModelHandle;

// One call of the service's sample entry: recorded 16 kHz mono samples become
// text. It keeps silence away from the engines, picks one engine from the
// settings, the language and whether the audio is live, falls back along the
// chain fast engine, then the system speech engine, and ends once: saved or
// not, no speech, failed or cancelled. Blocking; runs on the caller's worker
// thread, which owns the stop token.
class SampleTranscription {
public:
    struct Request {
        std::vector<float> samples;
        QString sourceName;
        bool saveToHistory = false;
        std::optional<LanguageChoice> language;
        bool quiet = false;
        bool interactive = false;
        // The live session the samples are the next chunk of; none for a
        // recording of its own.
        std::shared_ptr<LiveSpeechSession> session;
    };
    // The service's parts and the engines and setup this call works with;
    // all outlive it.
    struct Parts : SampleTranscriptionService::Parts {
        SampleSpeechEngines& engines;
        AdaptiveSetupInventory& setup;
        // Set by the first call that asks the setup for a scan; never cleared.
        std::atomic_bool& scanRequested;
    };

    SampleTranscription(Parts parts, Request request, std::stop_token stop);

    // The text, empty when there is nothing to use. Throws CancellationError
    // once the stop is requested, or what the streaming engine threw.
    QString run();

private:
    enum class Route { universal, qwenASR, gigaAM, nemotron, appleSpeech };
    // Ends the call's job, once, on every way out.
    struct JobEnd {
        TranscriptionJobs& jobs;
        std::shared_ptr<const TranscriptionJob> job;
        ~JobEnd();
    };

    Route decideRoute(std::optional<MLXAudioModelHandle>& handle, std::optional<QString>& reason);
    bool streamingAvailable();
    QString dispatch();
    std::optional<QString> runStreaming();
    std::optional<QString> runGigaAM();
    std::optional<QString> runOnServer(const MLXAudioModelHandle& handle, bool quality);
    QString runFallbackChain();
    std::optional<QString> runWhisper();
    QString runSystemEngine();

    void postEngineNote(const QString& label);
    void checkpoint() const;
    void afterEngine();
    [[noreturn]] void endCancelled();
    QString endNoSpeech();
    QString endSaved(const PublishedResult& result, const QString& label);
    LocalComputeCoordinator::Workload workload() const;

    Parts m_parts;
    Request m_request;
    std::stop_token m_stop;
    LanguageChoice m_language = LanguageChoice::auto_;
};

} // namespace qm
