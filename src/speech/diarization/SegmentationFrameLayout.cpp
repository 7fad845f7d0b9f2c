// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/SegmentationFrameLayout.h"

#include <algorithm>
#include <cmath>

namespace qm {

SegmentationFrameLayout SegmentationFrameLayout::evenlySpread(std::int64_t windowSamples, std::int64_t frames)
{
    const double piece = frames > 0 ? double(windowSamples) / double(frames) : 0.0;
    return {piece, piece};
}

std::int64_t SegmentationFrameLayout::frameNear(double seconds, std::int64_t frames) const
{
    if (frames <= 0 || stepSamples <= 0)
        return 0;
    const double frame = std::round((seconds * sampleRate - widthSamples / 2) / stepSamples);
    return std::clamp<std::int64_t>(std::int64_t(frame), 0, frames - 1);
}

} // namespace qm
