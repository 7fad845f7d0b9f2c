// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>

namespace qm {

// Where the media decoder puts the samples it converts.
class DecodedAudioSink {
public:
    virtual ~DecodedAudioSink() = default;
    // Once, when the first frame is decoded: the form every later sample has.
    virtual void begin(int sampleRate, int channels) = 0;
    // Interleaved samples of the target format, in order.
    virtual void take(std::span<const std::uint8_t> samples) = 0;
};

} // namespace qm
