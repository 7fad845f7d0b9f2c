// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/FileTranscriptionEngines.h"

namespace qm {

// The file entry's engines in the running application: the media preparer,
// the process-wide system speech, streaming and GigaAM engines, the speech
// server's client and manager, and the process-wide speaker detection.
class PlatformFileTranscriptionEngines final : public FileTranscriptionEngines {
public:
    quint64 physicalMemoryBytes() const override;
    PreparedMediaInput prepareMedia(const QString& mediaPath, std::stop_token token,
                                    const Progress& progress) override;
    SystemTranscription systemTranscribe(const QString& audioPath, const std::optional<QString>& language,
                                         const Progress& progress, std::stop_token token) override;
    std::vector<float> loadSamples(const QString& audioPath) override;
    std::optional<StreamingTranscription> streamingTranscribe(std::span<const float> samples,
                                                              const std::optional<QString>& language,
                                                              bool allowsDownload, const Progress& progress,
                                                              std::stop_token token) override;
    bool gigaAMInstalled(GigaAMChoice choice) override;
    LocalInferenceSerialLane& gigaAMLane(GigaAMChoice choice) override;
    std::optional<CTCTranscript> gigaAMTranscribe(GigaAMChoice choice, std::span<const float> samples,
                                                  bool allowsDownload, const Progress& progress,
                                                  std::stop_token token) override;
    std::optional<MLXAudioModelHandle> readySpeechModel(std::stop_token token) override;
    QString serverTranscribe(const QString& audioPath, const QString& languageName, const MLXAudioModelHandle& model,
                             std::stop_token token) override;
    std::vector<DiarSpan> diarize(const QString& audioPath, const QString& method, std::stop_token token) override;
    std::optional<QString> diarizationError() const override;
};

} // namespace qm
