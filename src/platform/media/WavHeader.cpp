// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/WavHeader.h"

#include <QtEndian>

namespace qm {
namespace {

template <typename Integer>
void appendLittleEndian(QByteArray& bytes, Integer value)
{
    char raw[sizeof(Integer)];
    qToLittleEndian(value, raw);
    bytes.append(raw, sizeof(Integer));
}

} // namespace

QByteArray pcm16WavHeader(std::uint32_t sampleRate, std::uint16_t channels, std::uint32_t dataBytes)
{
    const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
    QByteArray bytes("RIFF");
    bytes.reserve(wavHeaderBytes);
    appendLittleEndian<std::uint32_t>(bytes, wavHeaderBytes - 8 + dataBytes);
    bytes.append("WAVEfmt ");
    appendLittleEndian<std::uint32_t>(bytes, 16);
    appendLittleEndian<std::uint16_t>(bytes, 1); // integer PCM
    appendLittleEndian<std::uint16_t>(bytes, channels);
    appendLittleEndian<std::uint32_t>(bytes, sampleRate);
    appendLittleEndian<std::uint32_t>(bytes, sampleRate * blockAlign);
    appendLittleEndian<std::uint16_t>(bytes, blockAlign);
    appendLittleEndian<std::uint16_t>(bytes, 16);
    bytes.append("data");
    appendLittleEndian<std::uint32_t>(bytes, dataBytes);
    return bytes;
}

} // namespace qm
