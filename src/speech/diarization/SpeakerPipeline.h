// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/FilterBankFrontEnd.h"
#include "speech/diarization/PyannoteBackend.h"
#include "speech/diarization/SegmentationFrameLayout.h"
#include "speech/diarization/SpeakerPipelineOptions.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qm {

class SpeakerEmbeddingModel;
class SpeakerSegmentationModel;

// Who spoke when in 16 kHz mono samples: the segmentation model runs over
// overlapping windows, its powerset classes become local speaker activities,
// each local speaker's speech in a window gets a voiceprint, the voiceprints
// are clustered into global speakers, and the windows are aggregated on one
// frame grid into timed turns.
//
// Windows are streamed: a window's samples, scores and features are gone
// before the next is read; what stays is one byte per frame and local
// speaker, and one voiceprint per local speaker with enough speech.
class SpeakerPipeline {
public:
    SpeakerPipeline(SpeakerSegmentationModel& segmentation, SpeakerEmbeddingModel& embedding);

    std::vector<PyannoteSegment> diarize(std::span<const float> samples, const SpeakerPipelineOptions& options);

    // Only the segmentation of every window, as the pipeline runs it; the
    // benchmark's baseline.
    void segmentOnly(std::span<const float> samples, const SpeakerPipelineOptions& options);

    // Where the windows of `sampleCount` samples start, in samples: every
    // step from 0 until one window reaches the end (the last one padded).
    static std::vector<std::int64_t> windowStarts(std::int64_t sampleCount, const SpeakerPipelineOptions& options);

private:
    // What a window leaves for after clustering: its local speakers'
    // activities, one byte per frame (bit s for local speaker s), and the
    // voiceprint of each local speaker that got one.
    struct WindowRecord {
        std::int64_t offset = 0; // in frames
        std::vector<std::uint8_t> activities;
        std::vector<std::uint8_t> packed;
        std::array<int, 3> embedding{-1, -1, -1};
    };

    std::vector<std::uint8_t> segmentWindow(std::span<const float> samples, std::int64_t start,
                                            std::int64_t windowSamples, std::int64_t& frames);
    void embedSpeakers(const std::vector<float>& features, WindowRecord& record, std::int64_t frames,
                       const SegmentationFrameLayout& layout, const SpeakerPipelineOptions& options,
                       std::vector<std::vector<float>>& embeddings);

    SpeakerSegmentationModel& m_segmentation;
    SpeakerEmbeddingModel& m_embedding;
    FilterBankFrontEnd m_frontEnd;
};

} // namespace qm
