// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <vector>

namespace qm {

// The segmentation model of the speaker pipeline: one window of 16 kHz
// samples in, powerset class scores out (frames × 7, frame after frame),
// the frames spread evenly over the window.
class SpeakerSegmentationModel {
public:
    virtual ~SpeakerSegmentationModel() = default;
    virtual std::vector<float> scores(std::span<const float> window) = 0;
};

} // namespace qm
