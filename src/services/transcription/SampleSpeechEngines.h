// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalComputeCoordinator.h"
#include "speech/TranscriptionSegment.h"
#include "speech/server/MLXAudioModelHandle.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace qm {

class GigaAMRecognizer;
class LiveSpeechSession;

// The speech engines the sample entry may run, reached through one object so
// that tests can script each of them. Every call blocks on a worker thread.
class SampleSpeechEngines {
public:
    using Workload = LocalComputeCoordinator::Workload;
    using Status = std::function<void(const QString&)>;

    struct StreamingText {
        QString text;
        std::optional<QString> language;
    };
    struct SystemText {
        QString text;
        std::vector<TranscriptionSegment> segments;
        // The locale the engine recognised in ("en_US"): the language that ran,
        // also when the choice was automatic. Empty when it did not say.
        QString localeIdentifier;
    };

    virtual ~SampleSpeechEngines() = default;

    // --- the streaming engine ------------------------------------------------
    // Whether its shared models are loaded now.
    virtual bool streamingModelsLoaded() = 0;
    // The whole buffer at once, no download allowed; none when nothing was
    // recognised. Throws CancellationError or the engine's failure.
    virtual std::optional<StreamingText> transcribeStreaming(std::span<const float> samples,
                                                             const std::optional<QString>& language, Workload workload,
                                                             const Status& status, std::stop_token token) = 0;

    // --- the Russian GigaAM engine ----------------------------------------------
    virtual GigaAMRecognizer& gigaAM() = 0;

    // --- the fast engine ---------------------------------------------------------
    virtual bool fastEngineSupports(const std::optional<QString>& language) = 0;
    // None when it gives nothing. Never fails.
    virtual std::optional<QString> transcribeFast(std::span<const float> samples,
                                                  const std::optional<QString>& language, Workload workload,
                                                  std::stop_token token) = 0;

    // --- the local speech server -------------------------------------------------
    // The handle of the selected recognition model on a running server, or
    // none when the pack is off or not ready. Never fails.
    virtual std::optional<MLXAudioModelHandle> readyServerModel(std::stop_token token) = 0;
    // The text of a WAV file, under a live-speech use lease given back before
    // it returns; a server that cannot be reached is forgotten before the error
    // is passed on. `languageName` is an English language name, none for
    // automatic detection. Throws CancellationError or the failure.
    virtual QString transcribeOnServer(const QString& wavPath, const std::optional<QString>& languageName,
                                       const MLXAudioModelHandle& model, std::stop_token token) = 0;

    // --- the system speech engine --------------------------------------------
    // The text of a WAV file in the locale of `language` (none: the current
    // locale), holding the compute permit as `workload`; with a `session`, as
    // that live session's next chunk. Throws the engine's error (no model for
    // a language), CancellationError, or a failure of the recognition.
    virtual SystemText transcribeWithSystemEngine(const QString& wavPath, const std::optional<QString>& language,
                                                  Workload workload, std::stop_token token,
                                                  std::shared_ptr<LiveSpeechSession> session) = 0;
};

} // namespace qm
