// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/AudioSampleLoader.h"

#include "speech/diarization/AudioSampleLoaderError.h"

#include <QFile>

#include <memory>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace qm {

namespace {

constexpr int targetRate = 16000;
constexpr int ioBufferSize = 64 * 1024;

QString mediaMessage(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

[[noreturn]] void throwMedia(int code)
{
    throw AudioSampleLoaderError::media(code, mediaMessage(code));
}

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

int readBytes(void* opaque, std::uint8_t* buffer, int size)
{
    const int count = static_cast<AudioByteSource*>(opaque)->read(buffer, size);
    if (count < 0) {
        return AVERROR(EIO);
    }
    return count == 0 ? AVERROR_EOF : count;
}

std::int64_t seekBytes(void* opaque, std::int64_t offset, int whence)
{
    auto* source = static_cast<AudioByteSource*>(opaque);
    if (whence & AVSEEK_SIZE) {
        return source->size();
    }
    std::int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: target += source->position(); break;
    case SEEK_END:
        if (source->size() < 0) {
            return -1;
        }
        target += source->size();
        break;
    default: return -1;
    }
    return source->seek(target) ? target : -1;
}

struct IoContextFree {
    void operator()(AVIOContext* context) const
    {
        av_freep(&context->buffer);
        avio_context_free(&context);
    }
};
struct FormatClose {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ResamplerFree {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

template <typename T>
T* requireAllocated(T* pointer)
{
    if (!pointer) {
        throw AudioSampleLoaderError::loader(AudioSampleLoaderError::bufferUnavailable);
    }
    return pointer;
}

// One load: the demuxer over the byte source, the first audio stream's
// decoder, and a resampler to the 16 kHz mono float target.
class SampleLoad {
public:
    explicit SampleLoad(AudioByteSource& source) { open(source); }

    std::vector<float> run()
    {
        std::unique_ptr<AVPacket, PacketFree> packet(requireAllocated(av_packet_alloc()));
        while (true) {
            const int result = av_read_frame(m_format.get(), packet.get());
            if (result < 0) {
                finishReading(result);
                break;
            }
            if (packet->stream_index == m_stream) {
                send(packet.get());
            }
            av_packet_unref(packet.get());
        }
        send(nullptr);
        convert(nullptr, 0); // drains what the resampler still holds
        return std::move(m_samples);
    }

private:
    std::unique_ptr<AVIOContext, IoContextFree> m_io;
    std::unique_ptr<AVFormatContext, FormatClose> m_format;
    std::unique_ptr<AVCodecContext, CodecFree> m_codec;
    std::unique_ptr<SwrContext, ResamplerFree> m_resampler;
    std::unique_ptr<AVFrame, FrameFree> m_frame;
    std::vector<float> m_piece;
    std::vector<float> m_samples;
    int m_stream = -1;

    void open(AudioByteSource& source)
    {
        auto* buffer = static_cast<unsigned char*>(requireAllocated(av_malloc(ioBufferSize)));
        AVIOContext* io = avio_alloc_context(buffer, ioBufferSize, 0, &source, readBytes, nullptr, seekBytes);
        if (!io) {
            av_free(buffer);
            throw AudioSampleLoaderError::loader(AudioSampleLoaderError::bufferUnavailable);
        }
        m_io.reset(io);
        AVFormatContext* format = requireAllocated(avformat_alloc_context());
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (const int result = avformat_open_input(&format, nullptr, nullptr, nullptr); result < 0) {
            throwMedia(result); // the context is freed by the failed open
        }
        m_format.reset(format);
        if (const int result = avformat_find_stream_info(format, nullptr); result < 0) {
            throwMedia(result);
        }
        openDecoder();
        openResampler();
        m_frame.reset(requireAllocated(av_frame_alloc()));
        reserveForDuration();
    }

    // The result is the only thing that grows; sizing it once from the
    // stated duration keeps a long file from being copied as it doubles.
    void reserveForDuration()
    {
        const AVStream* stream = m_format->streams[m_stream];
        double seconds = 0;
        if (stream->duration > 0)
            seconds = double(stream->duration) * av_q2d(stream->time_base);
        else if (m_format->duration > 0)
            seconds = double(m_format->duration) / AV_TIME_BASE;
        // A stated length beyond a day is not trusted for an allocation.
        if (seconds > 0 && seconds < 24 * 3600) {
            try {
                m_samples.reserve(static_cast<size_t>(seconds * targetRate) + targetRate);
            } catch (const std::bad_alloc&) {
                throw AudioSampleLoaderError::loader(AudioSampleLoaderError::bufferUnavailable);
            }
        }
    }

    void openDecoder()
    {
        const AVCodec* decoder = nullptr;
        m_stream = av_find_best_stream(m_format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (m_stream < 0) {
            throwMedia(m_stream);
        }
        m_codec.reset(requireAllocated(avcodec_alloc_context3(decoder)));
        if (const int result = avcodec_parameters_to_context(m_codec.get(), m_format->streams[m_stream]->codecpar);
            result < 0) {
            throwMedia(result);
        }
        if (const int result = avcodec_open2(m_codec.get(), decoder, nullptr); result < 0) {
            throwMedia(result);
        }
    }

    void openResampler()
    {
        AVChannelLayout sourceLayout{};
        if (m_codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_default(&sourceLayout, m_codec->ch_layout.nb_channels);
        } else if (av_channel_layout_copy(&sourceLayout, &m_codec->ch_layout) < 0) {
            throw AudioSampleLoaderError::loader(AudioSampleLoaderError::converterUnavailable);
        }
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* resampler = nullptr;
        const int made = swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLT, targetRate, &sourceLayout,
                                             m_codec->sample_fmt, m_codec->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&sourceLayout);
        m_resampler.reset(resampler);
        // Channels mix so their weights sum to 1: equal channels keep their level
        // and a full-scale source does not clip.
        if (made < 0 || m_codec->sample_rate <= 0 || av_opt_set_double(resampler, "rematrix_maxval", 1.0, 0) < 0 ||
            swr_init(resampler) < 0) {
            throw AudioSampleLoaderError::loader(AudioSampleLoaderError::converterUnavailable);
        }
    }

    // The demuxer stopped: at the end of the file, or because a read failed.
    // Samples before a failed read are not returned, so a transcript is
    // never cut short without an error.
    void finishReading(int result)
    {
        const int ioError = m_io->error;
        if (result != AVERROR_EOF || (ioError < 0 && ioError != AVERROR_EOF)) {
            throw AudioSampleLoaderError::loader(AudioSampleLoaderError::readFailed);
        }
    }

    // A decoding failure after a failed read is the read's fault: the packet
    // it cut short does not decode.
    [[noreturn]] void throwDecoding(int code) const
    {
        if (m_io->error < 0 && m_io->error != AVERROR_EOF) {
            throw AudioSampleLoaderError::loader(AudioSampleLoaderError::readFailed);
        }
        throwMedia(code);
    }

    void send(const AVPacket* packet)
    {
        if (const int result = avcodec_send_packet(m_codec.get(), packet); result < 0 && result != AVERROR_EOF) {
            throwDecoding(result);
        }
        while (true) {
            const int result = avcodec_receive_frame(m_codec.get(), m_frame.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
                return;
            }
            if (result < 0) {
                throwDecoding(result);
            }
            convert(const_cast<const std::uint8_t**>(m_frame->extended_data), m_frame->nb_samples);
            av_frame_unref(m_frame.get());
        }
    }

    void convert(const std::uint8_t** input, int count)
    {
        const int room = swr_get_out_samples(m_resampler.get(), count);
        if (room <= 0) {
            return;
        }
        try {
            if (m_piece.size() < static_cast<size_t>(room)) {
                m_piece.resize(static_cast<size_t>(room));
            }
            auto* out = reinterpret_cast<std::uint8_t*>(m_piece.data());
            const int made = swr_convert(m_resampler.get(), &out, room, input, count);
            if (made < 0) {
                throwMedia(made);
            }
            m_samples.insert(m_samples.end(), m_piece.begin(), m_piece.begin() + made);
        } catch (const std::bad_alloc&) {
            throw AudioSampleLoaderError::loader(AudioSampleLoaderError::bufferUnavailable);
        }
    }
};

} // namespace

std::vector<float> loadAudioSamples(AudioByteSource& source)
{
    return SampleLoad(source).run();
}

std::vector<float> loadAudioSamples(const QString& path)
{
    FileByteSource source(path);
    return loadAudioSamples(source);
}

} // namespace qm
