// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/SampleSpeechEngines.h"
#include "services/transcription/SpeechServerUpload.h"

namespace qm {

// Declares the concrete set of engines behind the abstract interface for sample speech. Calls come
// in through that interface and go on to the borrowed engines or the server upload. Only
// references to the three engine classes are needed here, so they are forward declared and their
// headers stay out of this one.
class AppleSpeechEngine;
class NemotronStreamEngine;
class ParakeetEngine;

// The application's engines for recorded samples: the streaming, Russian
// GigaAM, fast and system engines and the local speech server, each given by
// the composition root and outliving this object.
class SharedSampleSpeechEngines final : public SampleSpeechEngines {
public:
    // The engines are taken by reference, so none of them can be null.
    SharedSampleSpeechEngines(NemotronStreamEngine& streaming, ParakeetEngine& fast, AppleSpeechEngine& system,
                              SpeechServerUpload server);

    bool streamingModelsLoaded() override;
    std::optional<StreamingText> transcribeStreaming(std::span<const float> samples,
                                                     const std::optional<QString>& language, Workload workload,
                                                     const Status& status, std::stop_token token) override;
    // Has no matching constructor argument or member, as the recogniser is created on first use.
    GigaAMRecognizer& gigaAM() override;
    bool fastEngineSupports(const std::optional<QString>& language) override;
    std::optional<QString> transcribeFast(std::span<const float> samples, const std::optional<QString>& language,
                                          Workload workload, std::stop_token token) override;
    // To be called before the server transcription, which takes the handle this gives.
    std::optional<MLXAudioModelHandle> readyServerModel(std::stop_token token) override;
    QString transcribeOnServer(const QString& wavPath, const std::optional<QString>& languageName,
                               const MLXAudioModelHandle& model, std::stop_token token) override;
    // The session is passed by shared pointer and may be null, for a recording that stands alone.
    SystemText transcribeWithSystemEngine(const QString& wavPath, const std::optional<QString>& language,
                                          Workload workload, std::stop_token token,
                                          std::shared_ptr<LiveSpeechSession> session) override;

private:
    // Reference members can't be rebound, so an instance keeps the same engines for life and can't
    // be assigned to.
    NemotronStreamEngine& m_streaming;
    ParakeetEngine& m_fast;
    AppleSpeechEngine& m_system;
    // Held by value, which is why its header is included above.
    SpeechServerUpload m_server;
};

} // namespace qm
