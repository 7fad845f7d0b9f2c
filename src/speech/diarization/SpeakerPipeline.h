// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/FilterBankFrontEnd.h"
#include "speech/diarization/PyannoteBackend.h"
#include "speech/diarization/SegmentationFrameLayout.h"
#include "speech/diarization/SpeakerPipelineOptions.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

namespace qm {

class DecodedAudioSink;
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
// speaker, and one voiceprint per local speaker with enough speech. Given a
// feed in place of the samples, the pipeline holds only the window being
// read, so a long file's audio is never held whole.
class SpeakerPipeline {
public:
    // Hands the recording's 16 kHz mono float32 samples, in order, to the sink.
    using Feed = std::function<void(DecodedAudioSink&)>;

    SpeakerPipeline(SpeakerSegmentationModel& segmentation, SpeakerEmbeddingModel& embedding);

    std::vector<PyannoteSegment> diarize(std::span<const float> samples, const SpeakerPipelineOptions& options);
    // The same turns as diarize(samples) on everything `feed` hands over,
    // each window taken as soon as its samples are in. A stop request
    // between windows throws CancellationError; the feed's own errors pass
    // through unchanged.
    std::vector<PyannoteSegment> diarize(const Feed& feed, const SpeakerPipelineOptions& options,
                                         std::stop_token token = {});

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

    struct Run;

    // Segments and embeds the window at `start` of which `available`
    // samples exist; `held` holds the recording from `heldFirst` on, at
    // least up to the window's last available sample.
    void takeWindow(Run& run, std::span<const float> held, std::int64_t heldFirst, std::int64_t start,
                    std::int64_t available);
    std::vector<PyannoteSegment> finish(Run& run, std::int64_t sampleCount);
    // The scores of one window: its `available` samples, padded with silence.
    std::vector<std::uint8_t> segmentWindow(std::span<const float> available, std::int64_t windowSamples,
                                            std::int64_t& frames);
    void embedSpeakers(const std::vector<float>& features, WindowRecord& record, std::int64_t frames,
                       const SegmentationFrameLayout& layout, const SpeakerPipelineOptions& options,
                       std::vector<std::vector<float>>& embeddings);

    SpeakerSegmentationModel& m_segmentation;
    SpeakerEmbeddingModel& m_embedding;
    FilterBankFrontEnd m_frontEnd;
};

} // namespace qm
