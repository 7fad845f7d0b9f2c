// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace qm {

// A WAV image as float samples for the audio output: 16-bit PCM, mono or the
// mean of its channels, each sample divided by 32768.
struct DecodedWAV {
    int sampleRate = 0;
    std::vector<float> samples;

    // None when `bytes` is not a RIFF/WAVE image of 16-bit PCM with a format
    // and a data chunk.
    static std::optional<DecodedWAV> decode(const QByteArray& bytes);
};

} // namespace qm
