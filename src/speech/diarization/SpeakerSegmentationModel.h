// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/SegmentationFrameLayout.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qm {

// The segmentation model of the speaker pipeline: one window of 16 kHz
// samples in, powerset class scores out (frames × 7, frame after frame),
// laid out over the window as frameLayout says.
class SpeakerSegmentationModel {
public:
    virtual ~SpeakerSegmentationModel() = default;
    virtual std::vector<float> scores(std::span<const float> window) = 0;
    // Where the `frames` frames of a window of `windowSamples` lie; by
    // default they cut it into equal pieces.
    virtual SegmentationFrameLayout frameLayout(std::int64_t windowSamples, std::int64_t frames) const
    {
        return SegmentationFrameLayout::evenlySpread(windowSamples, frames);
    }
};

} // namespace qm
