// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/DecodedWAV.h"

#include "platform/media/WavChunk.h"
#include "platform/media/WavFormat.h"

#include <QtEndian>

#include <cstdint>

namespace qm {
namespace {

bool isPcm16(const WavFormat& format)
{
    return (format.tag == WavFormat::pcmTag || format.tag == WavFormat::extensibleTag) && format.bitsPerSample == 16
        && format.channels >= 1 && int(format.sampleRate) > 0;
}

std::vector<float> readSamples(const QByteArray& bytes, qsizetype at, qsizetype size, int channels)
{
    const qsizetype frames = size / (2 * channels);
    std::vector<float> samples;
    samples.reserve(std::size_t(frames));
    for (qsizetype frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel)
            sum += float(qFromLittleEndian<std::int16_t>(bytes.constData() + at + (frame * channels + channel) * 2));
        samples.push_back(sum / float(channels) / 32768.0f);
    }
    return samples;
}

} // namespace

std::optional<DecodedWAV> DecodedWAV::decode(const QByteArray& bytes)
{
    std::optional<WavFormat> format;
    std::optional<DecodedWAV> decoded;
    WavChunk::walk(bytes, [&](const WavChunk& chunk) {
        if (chunk.id == "fmt ") {
            if (qsizetype(chunk.size) > chunk.available)
                return false;
            format = WavFormat::read(bytes, chunk.body, chunk.size);
            return format && isPcm16(*format);
        }
        if (chunk.id == "data") {
            // A streamed image may leave the data size unset; what is there is read.
            if (format)
                decoded = DecodedWAV{int(format->sampleRate),
                                     readSamples(bytes, chunk.body, chunk.available, format->channels)};
            return false;
        }
        return true;
    });
    return decoded;
}

} // namespace qm
