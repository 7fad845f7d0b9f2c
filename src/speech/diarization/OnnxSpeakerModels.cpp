// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/OnnxSpeakerModels.h"

#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/DiarizationError.h"
#include "speech/diarization/OnnxSpeakerEmbedding.h"
#include "speech/diarization/OnnxSpeakerSegmentation.h"
#include "speech/diarization/SpeakerModelFiles.h"
#include "speech/diarization/SpeakerPipeline.h"

#include <QFileInfo>

namespace qm {

OnnxSpeakerModels::OnnxSpeakerModels(QString store) : m_store(std::move(store)) {}

OnnxSpeakerModels::~OnnxSpeakerModels() = default;

void OnnxSpeakerModels::load()
{
    const QString segmentationPath = SpeakerModelFiles::segmentationPath(m_store);
    const QString embeddingPath = SpeakerModelFiles::embeddingPath(m_store);
    // The runtime's own message for a missing file names no model; ours does
    // not need to.
    if (!QFileInfo(segmentationPath).isFile() || !QFileInfo(embeddingPath).isFile())
        throw DiarizationError::modelNotLoadable();
    auto segmentation = std::make_unique<OnnxSpeakerSegmentation>(segmentationPath);
    auto embedding = std::make_unique<OnnxSpeakerEmbedding>(embeddingPath);
    std::lock_guard lock(m_lock);
    m_segmentation = std::move(segmentation);
    m_embedding = std::move(embedding);
}

void OnnxSpeakerModels::unload()
{
    std::lock_guard lock(m_lock);
    m_segmentation.reset();
    m_embedding.reset();
}

bool OnnxSpeakerModels::isLoaded() const
{
    std::lock_guard lock(m_lock);
    return m_segmentation && m_embedding;
}

std::vector<PyannoteSegment> OnnxSpeakerModels::diarize(std::span<const float> samples,
                                                        const SpeakerPipelineOptions& options)
{
    std::lock_guard lock(m_lock);
    if (!m_segmentation || !m_embedding)
        throw DiarizationError::modelNotLoadable();
    SpeakerPipeline pipeline(*m_segmentation, *m_embedding);
    return pipeline.diarize(samples, options);
}

std::vector<PyannoteSegment> OnnxSpeakerModels::diarizeFile(const QString& path, const SpeakerPipelineOptions& options,
                                                            std::stop_token token)
{
    std::lock_guard lock(m_lock);
    if (!m_segmentation || !m_embedding)
        throw DiarizationError::modelNotLoadable();
    SpeakerPipeline pipeline(*m_segmentation, *m_embedding);
    return pipeline.diarize([&](DecodedAudioSink& sink) { streamAudioSamples(path, sink, token); }, options, token);
}

} // namespace qm
