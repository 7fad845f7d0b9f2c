// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/AudioSampleLoader.h"

#include "platform/media/DecodedAudioSink.h"
#include "platform/media/MediaDecodeError.h"
#include "platform/media/MediaDecoder.h"
#include "speech/diarization/AudioSampleLoaderError.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <new>

extern "C" {
#include <libavutil/error.h>
}

namespace qm {

namespace {

constexpr int targetRate = 16000;

// A file on disk as a byte source.
class FileByteSource final : public AudioByteSource {
public:
    explicit FileByteSource(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly)) {
            throw AudioSampleLoaderError::media(AVERROR(ENOENT), m_file.errorString());
        }
    }
    int read(std::uint8_t* buffer, int size) override
    {
        return static_cast<int>(m_file.read(reinterpret_cast<char*>(buffer), size));
    }
    bool seek(std::int64_t offset) override { return m_file.seek(offset); }
    std::int64_t position() const override { return m_file.pos(); }
    std::int64_t size() const override { return m_file.size(); }

private:
    QFile m_file;
};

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
    FileByteSource source(path);
    return loadAudioSamples(source);
}

void streamAudioSamples(const QString& path, DecodedAudioSink& sink, std::stop_token token,
                        const std::function<void(double)>& statedLength)
{
    FileByteSource source(path);
    MediaDecoder::Options options;
    options.token = std::move(token);
    decodeForSpeech(source, [&](MediaDecoder& decoder) {
        if (statedLength)
            statedLength(decoder.statedSeconds());
        decoder.decode(speechTarget, options, sink);
    });
}

} // namespace qm
