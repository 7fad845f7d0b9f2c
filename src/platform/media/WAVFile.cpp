// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/WAVFile.h"

#include "base/AtomicFile.h"
#include "platform/media/WavHeader.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qm {
namespace {

// The most samples whose chunk size still fits the header's 32-bit field.
constexpr std::size_t maximumSamples = 2'147'483'629;

std::int16_t pcm16(float sample)
{
    if (std::isnan(sample))
        return 0;
    if (sample >= 1.0F)
        return 32767;
    return static_cast<std::int16_t>(std::trunc(std::max(sample, -1.0F) * 32767.0F));
}

} // namespace

QByteArray encodeWAV(std::span<const float> samples, std::uint32_t sampleRate)
{
    if (samples.size() > maximumSamples)
        throw std::length_error("too many samples for one WAV file");
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    QByteArray bytes = pcm16WavHeader(sampleRate, 1, dataSize);
    bytes.reserve(static_cast<qsizetype>(wavHeaderBytes + dataSize));
    char raw[2];
    for (float sample : samples) {
        qToLittleEndian<std::int16_t>(pcm16(sample), raw);
        bytes.append(raw, 2);
    }
    return bytes;
}

void writeWAVFile(const QString& path, std::span<const float> samples, std::uint32_t sampleRate)
{
    writeFileAtomically(path, encodeWAV(samples, sampleRate));
}

} // namespace qm
