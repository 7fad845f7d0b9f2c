// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaDecoder.h"

#include "base/CancellationError.h"
#include "platform/media/AudioByteSource.h"
#include "platform/media/DecodedAudioSink.h"
#include "platform/media/LibavHandles.h"
#include "platform/media/MediaDecodeError.h"

extern "C" {
#include <libavutil/mem.h>
}

namespace qm {
namespace {

using Reason = MediaDecodeError::Reason;

constexpr int ioBufferSize = 64 * 1024;
// A frame should come within the first packets; a damaged stream gives up there.
constexpr int packetsForAFrame = 500;

template <typename T>
T* requireAllocated(T* pointer)
{
    if (!pointer)
        throw MediaDecodeError(Reason::bufferUnavailable, QStringLiteral("a working buffer cannot be made"));
    return pointer;
}

void check(int result, const char* step)
{
    if (result < 0)
        throw MediaDecodeError::libav(result, step);
}

// The source as the demuxer reads it, with the byte count it had when it was
// opened: a file that another program cuts while it is read ends early, and
// that end is a failed read, not the end of the audio.
struct SourceReading {
    AudioByteSource* source = nullptr;
    std::int64_t sizeAtOpening = -1;
};

int readBytes(void* opaque, std::uint8_t* buffer, int size)
{
    const auto* reading = static_cast<SourceReading*>(opaque);
    const int count = reading->source->read(buffer, size);
    if (count < 0)
        return AVERROR(EIO);
    if (count > 0)
        return count;
    const bool endedShort = reading->sizeAtOpening >= 0 && reading->source->position() < reading->sizeAtOpening;
    return endedShort ? AVERROR(EIO) : AVERROR_EOF;
}

std::int64_t seekBytes(void* opaque, std::int64_t offset, int whence)
{
    auto* source = static_cast<SourceReading*>(opaque)->source;
    if (whence & AVSEEK_SIZE)
        return source->size();
    std::int64_t target = offset;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: target += source->position(); break;
    case SEEK_END:
        if (source->size() < 0)
            return -1;
        target += source->size();
        break;
    default: return -1;
    }
    return source->seek(target) ? target : -1;
}

} // namespace

struct MediaDecoder::State {
    Opening opening;
    SourceReading reading;
    LibavIo io;
    LibavInput input;
    int stream = -1;
    LibavCodec codec;
    LibavPacket packet;
    LibavFrame frame;
    std::unique_ptr<AudioResampler> resampler;

    const AVStream* audio() const { return input->streams[stream]; }

    void openSource(AudioByteSource& source)
    {
        reading = {&source, source.size()};
        auto* buffer = static_cast<unsigned char*>(requireAllocated(av_malloc(ioBufferSize)));
        AVIOContext* context = avio_alloc_context(buffer, ioBufferSize, 0, &reading, readBytes, nullptr, seekBytes);
        if (!context) {
            av_free(buffer);
            requireAllocated(context);
        }
        io.reset(context);
        AVFormatContext* format = requireAllocated(avformat_alloc_context());
        format->pb = context;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        check(avformat_open_input(&format, nullptr, nullptr, nullptr), "open"); // a failed open frees it
        input.reset(format);
        const int found = avformat_find_stream_info(format, nullptr);
        // A file without packets (an empty track) has no more to tell.
        if (opening.strictReading)
            check(found, "stream parameters");
    }

    void chooseStream()
    {
        if (opening.stream == StreamChoice::best) {
            const AVCodec* decoder = nullptr;
            stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
            check(stream, "audio stream");
            return;
        }
        stream = firstLibavStream(input.get(), AVMEDIA_TYPE_AUDIO);
        if (stream < 0)
            throw MediaDecodeError(Reason::noAudioStream, QStringLiteral("no audio stream"));
    }

    void openCodec()
    {
        const AVCodecID id = audio()->codecpar->codec_id;
        const AVCodec* decoder = avcodec_find_decoder(id);
        if (!decoder)
            throw MediaDecodeError(Reason::noDecoder,
                                   QStringLiteral("no decoder for %1").arg(QLatin1String(avcodec_get_name(id))));
        codec.reset(requireAllocated(avcodec_alloc_context3(decoder)));
        check(avcodec_parameters_to_context(codec.get(), audio()->codecpar), "decoder parameters");
        codec->pkt_timebase = audio()->time_base;
        if (opening.threaded) {
            codec->thread_count = 0; // libav counts the processors of the affinity mask
            codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        }
        check(avcodec_open2(codec.get(), decoder, nullptr), "open decoder");
        packet.reset(requireAllocated(av_packet_alloc()));
        frame.reset(requireAllocated(av_frame_alloc()));
    }

    // A reading of a source whose file changed since it was opened fails with
    // that cause, whatever the decoder made of the bytes it got, strict or
    // not: a cut ends the audio early, a grown file gives bytes the stream's
    // header never announced.
    void failIfChanged() const
    {
        if (reading.source && reading.source->changedSinceOpening())
            throw MediaDecodeError(Reason::changedWhileRead, QStringLiteral("the file changed while it was read"));
    }

    // Whether the input's own reads failed, as against its bytes ending.
    bool readFailed() const
    {
        const int error = input->pb ? input->pb->error : 0;
        return error < 0 && error != AVERROR_EOF;
    }

    // A decoding failure after a failed read is the read's fault: the packet it
    // cut short does not decode.
    [[noreturn]] void failDecoding(int code) const
    {
        if (opening.strictReading && readFailed())
            throw MediaDecodeError(Reason::readFailed, QStringLiteral("the input stopped reading before its end"));
        throw MediaDecodeError::libav(code, "decode");
    }

    // The demuxer stopped: at the end of the input, or because a read failed.
    void finishReading(int result) const
    {
        if (opening.strictReading && (result != AVERROR_EOF || readFailed()))
            throw MediaDecodeError(Reason::readFailed, QStringLiteral("the input stopped reading before its end"));
    }

    bool inRange(const AVPacket& read, const Options& options) const
    {
        if (!options.untilSeconds || read.pts == AV_NOPTS_VALUE)
            return true;
        const int64_t start = audio()->start_time == AV_NOPTS_VALUE ? 0 : audio()->start_time;
        return static_cast<double>(read.pts - start) * av_q2d(audio()->time_base) < *options.untilSeconds;
    }

    void send(const AVPacket* sent, const Options& options, const AudioResampler::Target& target,
              DecodedAudioSink& sink)
    {
        const int result = avcodec_send_packet(codec.get(), sent);
        if (result < 0 && result != AVERROR_EOF) {
            if (!options.skipDamagedPackets || result != AVERROR_INVALIDDATA)
                failDecoding(result);
        }
        drainFrames(target, sink);
    }

    void drainFrames(const AudioResampler::Target& target, DecodedAudioSink& sink)
    {
        for (;;) {
            const int result = avcodec_receive_frame(codec.get(), frame.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return;
            if (result < 0)
                failDecoding(result);
            convert(target, sink);
            av_frame_unref(frame.get());
        }
    }

    void convert(const AudioResampler::Target& target, DecodedAudioSink& sink)
    {
        if (!resampler) {
            resampler = std::make_unique<AudioResampler>(
                AudioResampler::Source{frame->sample_rate, frame->ch_layout.nb_channels, frame->format,
                                       &frame->ch_layout},
                target);
            sink.begin(resampler->outputRate(), resampler->outputChannels());
        }
        const auto samples = resampler->convert(frame->extended_data, frame->nb_samples);
        if (!samples.empty())
            sink.take(samples);
    }

    void drainResampler(DecodedAudioSink& sink)
    {
        if (!resampler)
            return;
        for (auto samples = resampler->convert(nullptr, 0); !samples.empty(); samples = resampler->convert(nullptr, 0))
            sink.take(samples);
    }
};

MediaDecoder::MediaDecoder(const QString& path, Opening opening) : m_state(std::make_unique<State>())
{
    m_state->opening = opening;
    m_state->input = openLibavInput(path);
    m_state->chooseStream();
    m_state->openCodec();
}

MediaDecoder::MediaDecoder(AudioByteSource& source, Opening opening) : m_state(std::make_unique<State>())
{
    m_state->opening = opening;
    try {
        m_state->openSource(source);
        m_state->chooseStream();
        m_state->openCodec();
    } catch (const MediaDecodeError&) {
        m_state->failIfChanged();
        throw;
    }
}

MediaDecoder::~MediaDecoder() = default;

double MediaDecoder::statedSeconds() const
{
    return libavStreamSeconds(m_state->input.get(), m_state->audio());
}

bool MediaDecoder::hasVideo() const
{
    return firstLibavStream(m_state->input.get(), AVMEDIA_TYPE_VIDEO) >= 0;
}

int MediaDecoder::sampleRate() const
{
    return m_state->audio()->codecpar->sample_rate;
}

bool MediaDecoder::decodesAFrame()
{
    AVCodecContext* codec = m_state->codec.get();
    AVPacket* packet = m_state->packet.get();
    AVFrame* frame = m_state->frame.get();
    for (int packets = 0; packets < packetsForAFrame && av_read_frame(m_state->input.get(), packet) >= 0; ++packets) {
        const bool ours = packet->stream_index == m_state->stream;
        const int sent = ours ? avcodec_send_packet(codec, packet) : 0;
        av_packet_unref(packet);
        if (!ours || sent < 0)
            continue;
        if (avcodec_receive_frame(codec, frame) >= 0)
            return frame->nb_samples > 0;
    }
    avcodec_send_packet(codec, nullptr);
    return avcodec_receive_frame(codec, frame) >= 0 && frame->nb_samples > 0;
}

void MediaDecoder::decode(const AudioResampler::Target& target, const Options& options, DecodedAudioSink& sink)
{
    try {
        decodeToEnd(target, options, sink);
    } catch (const MediaDecodeError&) {
        m_state->failIfChanged();
        throw;
    }
    m_state->failIfChanged();
}

void MediaDecoder::decodeToEnd(const AudioResampler::Target& target, const Options& options, DecodedAudioSink& sink)
{
    State& state = *m_state;
    AVPacket* packet = state.packet.get();
    for (;;) {
        const int result = av_read_frame(state.input.get(), packet);
        if (result < 0) {
            state.finishReading(result);
            break;
        }
        const bool wanted = packet->stream_index == state.stream && state.inRange(*packet, options);
        if (wanted)
            state.send(packet, options, target, sink);
        av_packet_unref(packet);
        if (options.betweenPackets)
            options.betweenPackets();
        throwIfCancelled(options.token);
    }
    state.send(nullptr, options, target, sink);
    state.drainResampler(sink);
}

} // namespace qm
