// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>

namespace qm {

// The 44-byte header of a RIFF/WAVE file of interleaved signed 16-bit
// little-endian PCM holding `dataBytes` bytes of samples.
QByteArray pcm16WavHeader(std::uint32_t sampleRate, std::uint16_t channels, std::uint32_t dataBytes);

// Where the header keeps the two sizes a streamed file fills in at its end.
constexpr qint64 wavRiffSizeOffset = 4;
constexpr qint64 wavDataSizeOffset = 40;
constexpr std::uint32_t wavHeaderBytes = 44;

} // namespace qm
