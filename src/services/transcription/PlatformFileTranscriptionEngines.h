// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/FileTranscriptionEngines.h"
#include "services/transcription/SpeechServerUpload.h"

namespace qm {

class LocalComputeCoordinator;

class AppleSpeechEngine;
class DiarizationService;
class NemotronStreamEngine;

// The file entry's engines in the running application: the media preparer,
// the system speech, streaming and GigaAM engines, the speech server and the
// speaker detection. The engines are given by the composition root and outlive
// this object; the GigaAM engines are made on first use through their own
// accessors.
class PlatformFileTranscriptionEngines final : public FileTranscriptionEngines {
public:
    PlatformFileTranscriptionEngines(LocalComputeCoordinator& compute, AppleSpeechEngine& system,
                                     NemotronStreamEngine& streaming, DiarizationService& diarization,
                                     SpeechServerUpload server);

    quint64 physicalMemoryBytes() const override;
    PreparedMediaInput prepareMedia(const QString& mediaPath, std::stop_token token,
                                    const Progress& progress) override;
    SystemTranscription systemTranscribe(const QString& audioPath, const std::optional<QString>& language,
                                         const Progress& progress, std::stop_token token) override;
    std::vector<float> loadSamples(const QString& audioPath) override;
    std::optional<StreamingTranscription> streamingTranscribe(const QString& audioPath,
                                                              const std::optional<QString>& language,
                                                              bool allowsDownload, const Progress& progress,
                                                              std::stop_token token) override;
    bool gigaAMInstalled(GigaAMChoice choice) override;
    LocalInferenceSerialLane& gigaAMLane(GigaAMChoice choice) override;
    std::optional<CTCTranscript> gigaAMTranscribe(GigaAMChoice choice, std::span<const float> samples,
                                                  bool allowsDownload, const Progress& progress,
                                                  std::stop_token token) override;
    std::optional<CTCTranscript> gigaAMTranscribeFile(GigaAMChoice choice, const QString& audioPath,
                                                      bool allowsDownload, const Progress& progress,
                                                      std::stop_token token) override;
    std::optional<MLXAudioModelHandle> readySpeechModel(std::stop_token token) override;
    QString serverTranscribe(const QString& audioPath, const QString& languageName, const MLXAudioModelHandle& model,
                             std::stop_token token) override;
    std::vector<DiarSpan> diarize(const QString& audioPath, const QString& method, std::stop_token token) override;
    std::optional<QString> diarizationError() const override;

private:
    LocalComputeCoordinator& m_compute; // the media conversion runs under its lease
    AppleSpeechEngine& m_system;
    NemotronStreamEngine& m_streaming;
    DiarizationService& m_diarization;
    SpeechServerUpload m_server;
};

} // namespace qm
