// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qm {

// The voiceprint model of the speaker pipeline: filter-bank features of one
// stretch of speech in (frames × 80), one embedding out.
class SpeakerEmbeddingModel {
public:
    virtual ~SpeakerEmbeddingModel() = default;
    virtual std::vector<float> embed(std::span<const float> features, std::int64_t frames) = 0;
};

} // namespace qm
