// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/WAVFile.h"

#include "base/AtomicFile.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qm {
namespace {

// Turns float samples into a mono 16-bit PCM WAV in memory and can write it to disk. The encoder
// checks the sample count, lays down the header field by field, then appends each sample as a
// little-endian integer. The file writer encodes completely before it touches the path, so a count
// that is too large throws with nothing written.
constexpr std::uint32_t headerSize = 44;
// The most samples whose chunk size still fits the header's 32-bit field.
constexpr std::size_t maximumSamples = 2'147'483'629;

template <typename Integer>
void appendLittleEndian(QByteArray& bytes, Integer value)
{
    char raw[sizeof(Integer)];
    qToLittleEndian(value, raw);
    bytes.append(raw, sizeof(Integer));
}

std::int16_t pcm16(float sample)
{
    // NaN must be caught first: it passes both comparisons below unchanged, and converting it to
    // an integer is undefined.
    if (std::isnan(sample))
        return 0;
    if (sample >= 1.0F)
        return 32767;
    // Scaling by 32767 keeps both directions symmetric: 0.5 becomes 16383 and anything at or below
    // -1 becomes -32767, so -32768 never occurs.
    return static_cast<std::int16_t>(std::trunc(std::max(sample, -1.0F) * 32767.0F));
}

} // namespace

QByteArray encodeWAV(std::span<const float> samples, std::uint32_t sampleRate)
{
    if (samples.size() > maximumSamples)
        throw std::length_error("too many samples for one WAV file");
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(headerSize + dataSize));
    bytes.append("RIFF");
    // The RIFF size leaves out its own first eight bytes: 100 samples give 200 data bytes and a
    // size of 236.
    appendLittleEndian<std::uint32_t>(bytes, headerSize - 8 + dataSize);
    bytes.append("WAVEfmt ");
    appendLittleEndian<std::uint32_t>(bytes, 16);
    appendLittleEndian<std::uint16_t>(bytes, 1); // PCM
    appendLittleEndian<std::uint16_t>(bytes, 1); // mono
    appendLittleEndian<std::uint32_t>(bytes, sampleRate);
    appendLittleEndian<std::uint32_t>(bytes, sampleRate * 2);
    appendLittleEndian<std::uint16_t>(bytes, 2);
    appendLittleEndian<std::uint16_t>(bytes, 16);
    bytes.append("data");
    appendLittleEndian<std::uint32_t>(bytes, dataSize);
    for (float sample : samples)
        appendLittleEndian<std::int16_t>(bytes, pcm16(sample));
    return bytes;
}

void writeWAVFile(const QString& path, std::span<const float> samples, std::uint32_t sampleRate)
{
    writeFileAtomically(path, encodeWAV(samples, sampleRate));
}

} // namespace qm
