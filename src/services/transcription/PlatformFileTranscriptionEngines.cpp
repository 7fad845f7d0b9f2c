// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/PlatformFileTranscriptionEngines.h"

#include "platform/PhysicalMemory.h"
#include "services/media/MediaInputPreparer.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/DiarizationService.h"
#include "speech/gigaam/GigaAMEngine.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/server/MLXAudioClientError.h"
#include "speech/system/AppleSpeechEngine.h"

namespace qm {

namespace {

GigaAMEngine& gigaAM(FileTranscriptionEngines::GigaAMChoice choice)
{
    if (!choice)
        return GigaAMEngine::russian();
    return *choice == GigaAMMultilingualMode::maximum600M ? GigaAMEngine::multilingualMaximum()
                                                          : GigaAMEngine::multilingualCompact();
}

} // namespace

PlatformFileTranscriptionEngines::PlatformFileTranscriptionEngines(LocalComputeCoordinator& compute,
                                                                   AppleSpeechEngine& system,
                                                                   NemotronStreamEngine& streaming,
                                                                   DiarizationService& diarization,
                                                                   SpeechServerUpload server)
    : m_compute(compute), m_system(system), m_streaming(streaming), m_diarization(diarization), m_server(server)
{
}

quint64 PlatformFileTranscriptionEngines::physicalMemoryBytes() const
{
    return qm::physicalMemoryBytes();
}

PreparedMediaInput PlatformFileTranscriptionEngines::prepareMedia(const QString& mediaPath, std::stop_token token,
                                                                  const Progress& progress)
{
    return MediaInputPreparer(m_compute).prepare(mediaPath, std::move(token), progress);
}

FileTranscriptionEngines::SystemTranscription PlatformFileTranscriptionEngines::systemTranscribe(
    const QString& audioPath, const std::optional<QString>& language, const Progress& progress,
    std::stop_token token)
{
    auto result = m_system.transcribe(audioPath, language, progress, std::move(token));
    return {std::move(result.text), std::move(result.segments), std::move(result.localeIdentifier),
            result.understood, result.doubtful};
}

std::vector<float> PlatformFileTranscriptionEngines::loadSamples(const QString& audioPath)
{
    return loadAudioSamples(audioPath);
}

std::optional<FileTranscriptionEngines::StreamingTranscription> PlatformFileTranscriptionEngines::streamingTranscribe(
    const QString& audioPath, const std::optional<QString>& language, bool allowsDownload,
    const Progress& progress, std::stop_token token)
{
    const auto result = m_streaming.transcribeStreaming(
        audioPath, language, allowsDownload, LocalComputeCoordinator::Workload::fileSpeech, progress, std::move(token));
    if (!result)
        return std::nullopt;
    return StreamingTranscription{result->text, result->language, double(result->sampleCount) / 16000.0};
}

bool PlatformFileTranscriptionEngines::gigaAMInstalled(GigaAMChoice choice)
{
    return gigaAM(choice).resolveInstallation();
}

LocalInferenceSerialLane& PlatformFileTranscriptionEngines::gigaAMLane(GigaAMChoice choice)
{
    return gigaAM(choice).lifecycleLane();
}

std::optional<CTCTranscript> PlatformFileTranscriptionEngines::gigaAMTranscribe(GigaAMChoice choice,
                                                                                std::span<const float> samples,
                                                                                bool allowsDownload,
                                                                                const Progress& progress,
                                                                                std::stop_token token)
{
    return gigaAM(choice).transcribe(samples, allowsDownload, LocalComputeCoordinator::Workload::fileSpeech, progress,
                                     std::move(token));
}

std::optional<CTCTranscript> PlatformFileTranscriptionEngines::gigaAMTranscribeFile(GigaAMChoice choice,
                                                                                    const QString& audioPath,
                                                                                    bool allowsDownload,
                                                                                    const Progress& progress,
                                                                                    std::stop_token token)
{
    return gigaAM(choice).transcribeFile(audioPath, allowsDownload, LocalComputeCoordinator::Workload::fileSpeech,
                                         progress, std::move(token));
}

std::optional<MLXAudioModelHandle> PlatformFileTranscriptionEngines::readySpeechModel(std::stop_token token)
{
    return m_server.readySpeechModel(std::move(token));
}

QString PlatformFileTranscriptionEngines::serverTranscribe(const QString& audioPath, const QString& languageName,
                                                           const MLXAudioModelHandle& model, std::stop_token token)
{
    try {
        return m_server.transcribe(audioPath, languageName.isEmpty() ? std::nullopt : std::optional(languageName),
                                        model, LocalComputeCoordinator::Workload::fileSpeech, std::move(token));
    } catch (const MLXAudioClientError& error) {
        // The client refuses a blank answer; for the file run it is no speech.
        if (error.errorCase() == MLXAudioClientError::Case::emptyResult)
            return {};
        throw;
    }
}

std::vector<DiarSpan> PlatformFileTranscriptionEngines::diarize(const QString& audioPath, const QString& method,
                                                                std::stop_token token)
{
    return m_diarization.diarize(audioPath, method, std::move(token));
}

std::optional<QString> PlatformFileTranscriptionEngines::diarizationError() const
{
    return m_diarization.published().lastError;
}

} // namespace qm
