// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/WAVFile.h"

#include "base/AtomicFile.h"
#include "platform/media/WavHeader.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace qm {
namespace {

// The most samples whose chunk size still fits the header's 32-bit field.
constexpr std::size_t maximumSamples = 2'147'483'629;

// The clamp and the NaN test are done on the sample's bits, without
// branches, so that the compiler converts many samples per instruction (a
// comparison of floats would keep a branch in the loop). A float's magnitude
// orders as its bits do; above the bits of infinity lies NaN.
std::int16_t pcm16(float sample)
{
    const auto bits = std::bit_cast<std::uint32_t>(sample);
    const std::uint32_t magnitude = bits & 0x7fff'ffffU;
    const std::uint32_t keep = static_cast<std::uint32_t>(magnitude <= 0x7f80'0000U) * 0xffff'ffffU;
    const std::uint32_t clamped = ((bits & 0x8000'0000U) | std::min(magnitude, 0x3f80'0000U)) & keep;
    return static_cast<std::int16_t>(static_cast<std::int32_t>(std::bit_cast<float>(clamped) * 32767.0F));
}

} // namespace

QByteArray encodeWAV(std::span<const float> samples, std::uint32_t sampleRate)
{
    if (samples.size() > maximumSamples)
        throw std::length_error("too many samples for one WAV file");
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    QByteArray bytes = pcm16WavHeader(sampleRate, 1, dataSize);
    // Sized once and filled in place: long tracks are many megabytes, and an
    // append per sample costs more than the conversion itself.
    bytes.resize(static_cast<qsizetype>(wavHeaderBytes + dataSize));
    encodePCM16(samples, bytes.data() + wavHeaderBytes);
    return bytes;
}

void encodePCM16(std::span<const float> samples, char* out)
{
    // Whole blocks of a fixed size go through a local array, which the
    // compiler converts many samples at a time; the last, shorter block one by
    // one. It matters for tracks of many minutes.
    constexpr std::size_t block = 64;
    std::int16_t converted[block];
    std::size_t done = 0;
    while (done < samples.size()) {
        const std::size_t count = std::min(block, samples.size() - done);
        if (count == block) {
            for (std::size_t i = 0; i < block; ++i)
                converted[i] = pcm16(samples[done + i]);
        } else {
            for (std::size_t i = 0; i < count; ++i)
                converted[i] = pcm16(samples[done + i]);
        }
        qToLittleEndian<std::int16_t>(converted, static_cast<qsizetype>(count), out + 2 * done);
        done += count;
    }
}

void writeWAVFile(const QString& path, std::span<const float> samples, std::uint32_t sampleRate)
{
    writeUserFileAtomically(path, encodeWAV(samples, sampleRate));
}

} // namespace qm
