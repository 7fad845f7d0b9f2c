// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/LinuxDiarizationBackends.h"

#include "speech/diarization/DiarizationError.h"
#include "speech/diarization/OnnxSpeakerModels.h"

namespace qm {

namespace {

class OnnxOfflineDiarizer final : public OfflineDiarizerManager {
public:
    explicit OnnxOfflineDiarizer(const OfflineDiarizerConfiguration& configuration)
        : m_options(LinuxOfflineDiarizerBackend::pipelineOptions(configuration))
    {
    }

    // The PLDA vector has nothing to act on here: it scores voiceprints
    // after the PLDA projection, which these graphs do not include, so the
    // voiceprints are clustered by cosine distance instead.
    void initialize(const OfflineDiarizerModels& models) override
    {
        auto loaded = std::make_unique<OnnxSpeakerModels>(models.folder);
        loaded->load();
        m_models = std::move(loaded);
    }

    std::vector<OfflineDiarizerSegment> diarize(const QString& path, std::stop_token token) override
    {
        if (!m_models)
            throw DiarizationError::modelNotLoadable();
        std::vector<OfflineDiarizerSegment> segments;
        for (const PyannoteSegment& segment : m_models->diarizeFile(path, m_options, std::move(token)))
            segments.push_back({QStringLiteral("Speaker %1").arg(segment.speakers.front()), segment.start, segment.end});
        return segments;
    }

private:
    SpeakerPipelineOptions m_options;
    std::unique_ptr<OnnxSpeakerModels> m_models;
};

} // namespace

SpeakerPipelineOptions LinuxOfflineDiarizerBackend::pipelineOptions(const OfflineDiarizerConfiguration& configuration)
{
    SpeakerPipelineOptions options;
    options.windowSeconds = configuration.segmentation.windowSeconds;
    options.stepSeconds = configuration.segmentation.windowSeconds * configuration.segmentation.stepFraction;
    options.minEmbeddingSeconds = configuration.embedding.minimumSegmentSeconds;
    options.excludeOverlap = configuration.embedding.excludeOverlap;
    options.clusteringThreshold = configuration.clustering.threshold;
    options.numberOfSpeakers = configuration.clustering.exactSpeakers;
    options.exclusive = configuration.postProcessing.exclusiveSegments;
    options.minGapSeconds = configuration.postProcessing.minimumGapSeconds;
    return options;
}

std::shared_ptr<OfflineDiarizerManager> LinuxOfflineDiarizerBackend::createManager(
    const OfflineDiarizerConfiguration& configuration)
{
    return std::make_shared<OnnxOfflineDiarizer>(configuration);
}

} // namespace qm
