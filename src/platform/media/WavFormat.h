// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace qm {

// The fields of a WAV image's "fmt " chunk that say how its samples are laid out.
struct WavFormat {
    static constexpr std::uint16_t pcmTag = 1;
    static constexpr std::uint16_t extensibleTag = 0xFFFE;

    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;

    // The format held in `length` bytes of `bytes` from `at`; none when they
    // are fewer than the 16 every format chunk has.
    static std::optional<WavFormat> read(const QByteArray& bytes, qsizetype at, qsizetype length);
};

} // namespace qm
