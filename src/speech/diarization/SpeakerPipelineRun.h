// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/FilterBankFrameCache.h"
#include "speech/diarization/SpeakerPipeline.h"

namespace qm {

// What one diarization keeps between its windows: the graph's frame grid
// (known from the first window), the features the next window shares, and
// what each window leaves for clustering and aggregation.
struct SpeakerPipeline::Run {
    Run(const FilterBankFrontEnd& frontEnd, const SpeakerPipelineOptions& runOptions);

    const SpeakerPipelineOptions& options;
    const std::int64_t windowSamples;
    const std::int64_t stepSamples;
    std::int64_t frames = 0;
    SegmentationFrameLayout layout;
    FilterBankFrameCache features;
    std::vector<WindowRecord> records;
    std::vector<std::vector<float>> embeddings;
};

} // namespace qm
