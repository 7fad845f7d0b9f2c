// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/SourceSamples.h"

#include "platform/media/DecodedAudioSink.h"
#include "platform/media/MediaDecoder.h"

#include <cstring>

namespace qm {

namespace {

class FloatSink final : public DecodedAudioSink {
public:
    void begin(int, int) override {}
    void take(std::span<const std::uint8_t> bytes) override
    {
        const size_t start = samples.size();
        samples.resize(start + bytes.size() / sizeof(float));
        std::memcpy(samples.data() + start, bytes.data(), (samples.size() - start) * sizeof(float));
    }

    std::vector<float> samples;
};

} // namespace

std::vector<float> decodeSamples(const QString& audioFile, std::stop_token token)
{
    MediaDecoder decoder(audioFile, MediaDecoder::Opening{});
    MediaDecoder::Options options;
    options.token = std::move(token);
    FloatSink sink;
    // Room for the whole stated length (and a second more) up front: growing
    // by doubling would hold up to three times the output at its peak.
    if (const double seconds = decoder.statedSeconds(); seconds > 0 && seconds < 24 * 3600)
        sink.samples.reserve(size_t((seconds + 1) * 16000));
    decoder.decode({16000, 1, AudioResampler::SampleFormat::float32}, options, sink);
    return std::move(sink.samples);
}

} // namespace qm
