// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/DecodedWAV.h"

#include <QtEndian>

#include <cstdint>

namespace qm {
namespace {

// Turns a 16-bit PCM WAV image in memory into mono float samples and their rate. The decoder walks
// the RIFF chunks in order, keeps the format it finds and returns at the first data chunk, so the
// format must come before the data. Failure is an empty optional, never a partial result. The read
// helpers check no bounds; their callers make sure the bytes are there.
struct PcmFormat {
    int channels = 0;
    int sampleRate = 0;
};

std::uint32_t le32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

std::uint16_t le16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + at);
}

std::optional<PcmFormat> readFormat(const QByteArray& bytes, qsizetype at, std::uint32_t size)
{
    constexpr std::uint16_t pcm = 1;
    constexpr std::uint16_t extensible = 0xFFFE;
    // The fields read below end at byte 16 of the chunk, so a shorter one is refused before any
    // read.
    if (size < 16)
        return std::nullopt;
    const std::uint16_t tag = le16(bytes, at);
    const int channels = le16(bytes, at + 2);
    const int sampleRate = int(le32(bytes, at + 4));
    const std::uint16_t bits = le16(bytes, at + 14);
    if ((tag != pcm && tag != extensible) || bits != 16 || channels < 1 || sampleRate <= 0)
        return std::nullopt;
    return PcmFormat{channels, sampleRate};
}

std::vector<float> readSamples(const QByteArray& bytes, qsizetype at, qsizetype size, int channels)
{
    // A frame is one 16-bit sample per channel; an incomplete frame at the end is dropped by the
    // integer division.
    const qsizetype frames = size / (2 * channels);
    std::vector<float> samples;
    samples.reserve(std::size_t(frames));
    for (qsizetype frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel)
            sum += float(qFromLittleEndian<std::int16_t>(bytes.constData() + at + (frame * channels + channel) * 2));
        // Channels are averaged and scaled to [-1, 1): a stereo frame of 16384 and 0 becomes 8192,
        // then 0.25.
        samples.push_back(sum / float(channels) / 32768.0f);
    }
    return samples;
}

} // namespace

std::optional<DecodedWAV> DecodedWAV::decode(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<PcmFormat> format;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const std::uint32_t size = le32(bytes, at + 4);
        const qsizetype body = at + 8;
        // The declared size is cut to the bytes really present, so a data chunk that claims too
        // much cannot lead to reads past the end.
        const qsizetype available = std::min<qsizetype>(qsizetype(size), bytes.size() - body);
        if (id == "fmt ") {
            if (qsizetype(size) > available)
                return std::nullopt;
            format = readFormat(bytes, body, size);
            if (!format)
                return std::nullopt;
        } else if (id == "data") {
            if (!format)
                return std::nullopt;
            // A streamed image may leave the data size unset; what is there is read.
            return DecodedWAV{format->sampleRate, readSamples(bytes, body, available, format->channels)};
        }
        // Chunk bodies are padded to an even length: a size of 5 moves on by 6. The sum is made in
        // qsizetype so that a large declared size ends the loop.
        at = body + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

} // namespace qm
