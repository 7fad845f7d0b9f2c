// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/PyannoteBackend.h"
#include "speech/diarization/SpeakerPipelineOptions.h"

#include <QString>

#include <memory>
#include <mutex>
#include <stop_token>

namespace qm {

class OnnxSpeakerEmbedding;
class OnnxSpeakerSegmentation;

// The two speaker graphs of a pack folder (SpeakerModelFiles), loaded on
// request and run through the speaker pipeline, one diarization at a time.
class OnnxSpeakerModels {
public:
    explicit OnnxSpeakerModels(QString store);
    ~OnnxSpeakerModels();

    // Throws DiarizationError: modelNotLoadable when a file is missing or
    // unreadable, unexpectedModelOutput when a graph lacks its tensors.
    void load();
    void unload();
    bool isLoaded() const;

    // Throws DiarizationError::modelNotLoadable before load(), and
    // unexpectedModelOutput when a graph answers in another shape.
    std::vector<PyannoteSegment> diarize(std::span<const float> samples, const SpeakerPipelineOptions& options);
    // The same over an audio or video file, read a window at a time, so a
    // long file's audio is never held whole. Also throws the reader's
    // AudioSampleLoaderError, and CancellationError once `token` stops.
    std::vector<PyannoteSegment> diarizeFile(const QString& path, const SpeakerPipelineOptions& options,
                                             std::stop_token token);

private:
    QString m_store;
    mutable std::mutex m_lock;
    std::unique_ptr<OnnxSpeakerSegmentation> m_segmentation;
    std::unique_ptr<OnnxSpeakerEmbedding> m_embedding;
};

} // namespace qm
