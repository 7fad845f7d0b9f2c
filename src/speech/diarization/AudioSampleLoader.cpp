// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/AudioSampleLoader.h"

#include "platform/media/DecodedAudioSink.h"
#include "platform/media/MediaDecodeError.h"
#include "platform/media/MediaDecoder.h"
#include "platform/media/MediaFileSource.h"
#include "speech/diarization/AudioSampleLoaderError.h"

#include <memory>
#include <new>

extern "C" {
#include <libavutil/error.h>
}

namespace qm {

namespace {

constexpr int targetRate = 16000;

// The decoder's float samples gathered into one list.
class SampleList final : public DecodedAudioSink {
public:
    // The result is the only thing that grows; sizing it once from the stated
    // duration keeps a long file from being copied as it doubles.
    void reserveFor(double seconds)
    {
        // A stated length beyond a day is not trusted for an allocation.
        if (seconds > 0 && seconds < 24 * 3600)
            m_samples.reserve(static_cast<size_t>(seconds * targetRate) + targetRate);
    }
    void begin(int, int) override {}
    void take(std::span<const std::uint8_t> samples) override
    {
        const auto* first = reinterpret_cast<const float*>(samples.data());
        m_samples.insert(m_samples.end(), first, first + samples.size() / sizeof(float));
    }
    std::vector<float> result() { return std::move(m_samples); }

private:
    std::vector<float> m_samples;
};

AudioSampleLoaderError loaderError(const MediaDecodeError& error)
{
    using Reason = MediaDecodeError::Reason;
    switch (error.reason()) {
    case Reason::converterUnavailable: return AudioSampleLoaderError::loader(AudioSampleLoaderError::converterUnavailable);
    case Reason::bufferUnavailable: return AudioSampleLoaderError::loader(AudioSampleLoaderError::bufferUnavailable);
    case Reason::readFailed: return AudioSampleLoaderError::loader(AudioSampleLoaderError::readFailed);
    case Reason::changedWhileRead: return AudioSampleLoaderError::loader(AudioSampleLoaderError::changedWhileRead);
    case Reason::noAudioStream: return AudioSampleLoaderError::media(AVERROR_STREAM_NOT_FOUND, error.description());
    case Reason::noDecoder: return AudioSampleLoaderError::media(AVERROR_DECODER_NOT_FOUND, error.description());
    case Reason::libav: break;
    }
    return AudioSampleLoaderError::media(error.code(), error.description());
}

// The speech engines' form: 16 kHz mono float. Channels mix so their weights
// sum to 1: equal channels keep their level and a full-scale source does not clip.
constexpr AudioResampler::Target speechTarget{targetRate, 1, AudioResampler::SampleFormat::float32,
                                              AudioResampler::Mix::levelled};

template <typename Decoding>
void decodeForSpeech(AudioByteSource& source, Decoding decoding)
{
    try {
        MediaDecoder decoder(source, {MediaDecoder::StreamChoice::best, true});
        decoding(decoder);
    } catch (const MediaDecodeError& error) {
        throw loaderError(error);
    } catch (const std::bad_alloc&) {
        throw AudioSampleLoaderError::loader(AudioSampleLoaderError::bufferUnavailable);
    }
}

// The file at `path` opened for reading; the loader's error when it cannot be.
std::unique_ptr<MediaFileSource> openFile(const QString& path)
{
    try {
        return std::make_unique<MediaFileSource>(path);
    } catch (const MediaDecodeError& error) {
        throw loaderError(error);
    }
}

} // namespace

std::vector<float> loadAudioSamples(AudioByteSource& source)
{
    SampleList samples;
    decodeForSpeech(source, [&](MediaDecoder& decoder) {
        samples.reserveFor(decoder.statedSeconds());
        decoder.decode(speechTarget, {}, samples);
    });
    return samples.result();
}

std::vector<float> loadAudioSamples(const QString& path)
{
    return loadAudioSamples(*openFile(path));
}

void streamAudioSamples(const QString& path, DecodedAudioSink& sink, std::stop_token token,
                        const std::function<void(double)>& statedLength)
{
    const std::unique_ptr<MediaFileSource> source = openFile(path);
    MediaDecoder::Options options;
    options.token = std::move(token);
    decodeForSpeech(*source, [&](MediaDecoder& decoder) {
        if (statedLength)
            statedLength(decoder.statedSeconds());
        decoder.decode(speechTarget, options, sink);
    });
}

} // namespace qm
