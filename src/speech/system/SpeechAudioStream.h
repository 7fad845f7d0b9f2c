// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>

namespace qm {

// An opened audio file read as 16 kHz mono 16-bit samples, a piece at a time,
// so a long recording never sits in memory whole.
class SpeechAudioStream {
public:
    virtual ~SpeechAudioStream() = default;

    using Take = std::function<void(std::span<const std::int16_t> samples)>;

    // Hands every sample, in order, to `take`, in pieces of any size; once.
    // Throws SpeechAudioFileError when the rest of the file cannot be read,
    // CancellationError when `token` asks to stop.
    virtual void stream(const Take& take, std::stop_token token) = 0;
};

} // namespace qm
