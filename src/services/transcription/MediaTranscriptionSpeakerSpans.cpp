// SPDX-License-Identifier: GPL-3.0-or-later
// Where a GigaAM file run hands its speaker turns over for recognition turn
// by turn, through the same engine instance the run uses.
#include "services/transcription/MediaTranscription.h"

#include "base/CancellationError.h"
#include "services/transcription/FileTranscriptionService.h"
#include "services/transcription/GigaAMRecognizer.h"

namespace qm {

namespace {

// The file entry's GigaAM instance in the form the speaker-span routine takes.
class FileRunRecognizer final : public GigaAMRecognizer {
public:
    FileRunRecognizer(FileTranscriptionEngines& engines, FileTranscriptionEngines::GigaAMChoice choice)
        : m_engines(engines)
        , m_choice(choice)
    {
    }

    LocalInferenceSerialLane& lane() override { return m_engines.gigaAMLane(m_choice); }
    bool resolveInstallation() override { return m_engines.gigaAMInstalled(m_choice); }
    std::optional<QString> transcribe(std::span<const float> samples, bool allowsDownload, Workload,
                                      const Progress& progress, std::stop_token token) override
    {
        const auto result = m_engines.gigaAMTranscribe(m_choice, samples, allowsDownload, progress, std::move(token));
        if (!result)
            return std::nullopt;
        return result->text;
    }

private:
    FileTranscriptionEngines& m_engines;
    FileTranscriptionEngines::GigaAMChoice m_choice;
};

} // namespace

std::optional<PublishedResult> MediaTranscription::transcribeTurns(const JobHandle& job,
                                                                   const std::vector<DiarSpan>& turns,
                                                                   const std::vector<float>& samples, Choice choice,
                                                                   const std::optional<QString>& languageCode)
{
    FileRunRecognizer recognizer(m_engines, choice);
    try {
        std::optional<PublishedResult> spoken =
            m_service.transcribeSpeakerSpans(turns, samples, recognizer, languageCode, false, job->token());
        if (spoken)
            spoken->model = rawValue(TranscriptionEngineKind::gigaamV3);
        return spoken;
    } catch (const CancellationError&) {
        // The caller sees the job cancelled and keeps none of the pieces.
        return std::nullopt;
    }
}

} // namespace qm
