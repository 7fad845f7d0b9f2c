// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/SampleSpeechEngines.h"

namespace qm {

// The process-wide engines: the streaming, Russian GigaAM, fast and system
// engines and the local speech server's client and manager.
class SharedSampleSpeechEngines final : public SampleSpeechEngines {
public:
    bool streamingModelsLoaded() override;
    std::optional<StreamingText> transcribeStreaming(std::span<const float> samples,
                                                     const std::optional<QString>& language, Workload workload,
                                                     const Status& status, std::stop_token token) override;
    GigaAMRecognizer& gigaAM() override;
    bool fastEngineSupports(const std::optional<QString>& language) override;
    std::optional<QString> transcribeFast(std::span<const float> samples, const std::optional<QString>& language,
                                          Workload workload, std::stop_token token) override;
    std::optional<MLXAudioModelHandle> readyServerModel(std::stop_token token) override;
    QString transcribeOnServer(const QString& wavPath, const std::optional<QString>& languageName,
                               const MLXAudioModelHandle& model, std::stop_token token) override;
    SystemText transcribeWithSystemEngine(const QString& wavPath, const std::optional<QString>& language,
                                          std::stop_token token) override;
};

} // namespace qm
