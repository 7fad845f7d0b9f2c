// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/DecodedAudioSink.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace qm {

// The part of a recording a speech engine holds while it decodes a long file
// (a Whisper stretch, a GigaAM window, a streaming chunk): 16 kHz mono float
// samples from the decoder, kept from `firstSample` on. Whenever `capacity`
// samples are held, `full` is called to use them; it drops those it has
// finished with (or asks the decoding to stop), so memory stays that of one
// stretch whatever the length of the file.
class AudioStretch final : public DecodedAudioSink {
public:
    using Full = std::function<void(AudioStretch&)>;

    AudioStretch(std::size_t capacity, Full full);

    void begin(int, int) override {}
    // Appends float32 samples; calls `full` while a whole stretch is held,
    // until it stops dropping samples.
    void take(std::span<const std::uint8_t> bytes) override;

    std::span<const float> samples() const { return m_samples; }
    // The position of samples().front() in the whole recording.
    std::int64_t firstSample() const { return m_firstSample; }
    // Forgets the samples before `sample` (a position in the whole recording).
    void dropBefore(std::int64_t sample);

private:
    std::size_t m_capacity;
    Full m_full;
    std::vector<float> m_samples;
    std::int64_t m_firstSample = 0;
};

} // namespace qm
