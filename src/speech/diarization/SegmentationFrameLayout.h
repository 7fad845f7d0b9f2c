// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qm {

// Where the frames of a segmentation window lie: frame k hears the samples
// [k × step, k × step + width) of its window. A graph built of strided
// convolutions has frames wider than their step; one that cuts the window
// into equal pieces has step = width.
struct SegmentationFrameLayout {
    static constexpr double sampleRate = 16000.0;

    double stepSamples = 0;
    double widthSamples = 0;

    // `frames` equal pieces of a window of `windowSamples`.
    static SegmentationFrameLayout evenlySpread(std::int64_t windowSamples, std::int64_t frames);

    double stepSeconds() const { return stepSamples / sampleRate; }
    // Seconds into the window of the centre of frame `frame`.
    double centreSeconds(std::int64_t frame) const { return (double(frame) * stepSamples + widthSamples / 2) / sampleRate; }
    // Seconds by which a frame's centre lies past its step's start: frame k
    // stands for [k × step, (k + 1) × step) shifted by this.
    double centreShiftSeconds() const { return (widthSamples - stepSamples) / 2 / sampleRate; }
    // The frame (of `frames`) whose centre is nearest `seconds` into the window.
    std::int64_t frameNear(double seconds, std::int64_t frames) const;
};

} // namespace qm
