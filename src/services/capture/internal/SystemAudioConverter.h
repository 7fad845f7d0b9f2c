// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SystemAudioSource.h"

#include <memory>
#include <vector>

namespace qm {

class AudioResampler;

// Turns the sound server's interleaved float buffers into 16 kHz mono float
// samples with the media libraries' resampler, mixing the channels to one at
// equal weight. The resampler is made from the first buffer's format and kept,
// so the filter runs on continuously across buffers and across captures; only a
// buffer of another format makes a new one (the server chose a different
// device). One buffer at a time: the owner serialises the calls.
class SystemAudioConverter {
public:
    static constexpr int targetRate = 16'000;

    SystemAudioConverter();
    ~SystemAudioConverter();
    SystemAudioConverter(const SystemAudioConverter&) = delete;
    SystemAudioConverter& operator=(const SystemAudioConverter&) = delete;

    // The converted samples; empty when the buffer holds nothing or cannot be
    // converted (such a buffer is dropped).
    std::vector<float> convert(const float* interleaved, int frames, SystemAudioSource::Format format);

    // How many resamplers were made so far.
    int contextsMade() const { return m_contextsMade; }

private:
    bool ensureContext(SystemAudioSource::Format format);

    std::unique_ptr<AudioResampler> m_resampler;
    SystemAudioSource::Format m_format;
    int m_contextsMade = 0;
};

} // namespace qm
