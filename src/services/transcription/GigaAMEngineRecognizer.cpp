// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/GigaAMEngineRecognizer.h"

#include "speech/gigaam/GigaAMEngine.h"

namespace qm {

// Forwards each call to the engine held by reference and keeps no state of its own, so the lane
// handed out is the engine's. No method here enters that lane; transcribe relies on its caller
// holding it.
LocalInferenceSerialLane& GigaAMEngineRecognizer::lane()
{
    return m_engine.lifecycleLane();
}

bool GigaAMEngineRecognizer::resolveInstallation()
{
    return m_engine.resolveInstallation();
}

std::optional<QString> GigaAMEngineRecognizer::transcribe(std::span<const float> samples, bool allowsDownload,
                                                          Workload workload, const Progress& progress,
                                                          std::stop_token token)
{
    // Word stamps are not used by the service's GigaAM runs.
    const std::optional<CTCTranscript> transcript =
        m_engine.transcribe(samples, allowsDownload, workload, progress, token);
    // No transcript stays distinct from a transcript whose text is empty.
    if (!transcript)
        return std::nullopt;
    return transcript->text;
}

} // namespace qm
