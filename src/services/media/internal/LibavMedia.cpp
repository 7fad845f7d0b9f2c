// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/internal/LibavMedia.h"

#include "base/CancellationError.h"
#include "services/media/internal/WavFileWriter.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace qm::internal {
namespace {

using Kind = MediaToolError::Kind;

QString libavText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

[[noreturn]] void fail(Kind kind, const QString& message)
{
    throw MediaToolError(kind, message);
}

void check(int result, const char* step)
{
    if (result < 0)
        fail(Kind::failed, QStringLiteral("%1: %2").arg(QLatin1String(step), libavText(result)));
}

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using Decoder = std::unique_ptr<AVCodecContext, CodecCloser>;

struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Packet = std::unique_ptr<AVPacket, PacketFreer>;

struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameFreer>;

struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;

// Ends an output file: the muxer's context is freed, and the file is removed
// unless the work was kept.
class OutputFile {
public:
    explicit OutputFile(QString path) : m_path(std::move(path)) {}
    ~OutputFile()
    {
        if (m_context) {
            if (!(m_context->oformat->flags & AVFMT_NOFILE))
                avio_closep(&m_context->pb);
            avformat_free_context(m_context);
        }
        if (!m_kept)
            QFile::remove(m_path);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    AVFormatContext*& context() { return m_context; }
    const QString& path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    QString m_path;
    AVFormatContext* m_context = nullptr;
    bool m_kept = false;
};

Input openInput(const QString& path)
{
    AVFormatContext* context = nullptr;
    check(avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr), "open");
    Input input(context);
    // Not fatal: a file without packets (an empty track) has no more to tell.
    avformat_find_stream_info(context, nullptr);
    return input;
}

int firstStreamOf(const AVFormatContext* context, AVMediaType type)
{
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        const AVStream* stream = context->streams[index];
        if (stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(index);
    }
    return -1;
}

Decoder openDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        fail(Kind::failed, QStringLiteral("no decoder for %1").arg(QLatin1String(avcodec_get_name(stream->codecpar->codec_id))));
    Decoder decoder(avcodec_alloc_context3(codec));
    check(avcodec_parameters_to_context(decoder.get(), stream->codecpar), "decoder parameters");
    decoder->pkt_timebase = stream->time_base;
    check(avcodec_open2(decoder.get(), codec, nullptr), "open decoder");
    return decoder;
}

// The length of a stream in seconds: its own duration, else the file's.
double streamSeconds(const AVFormatContext* context, const AVStream* stream)
{
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        return static_cast<double>(context->duration) / AV_TIME_BASE;
    return 0.0;
}

// The length rule: the given length, shortened to the expected one when that
// is positive; whole 1/600 s.
double limitedSeconds(double seconds, std::optional<double> expectedSeconds)
{
    if (expectedSeconds && *expectedSeconds > 0)
        seconds = std::min(seconds, std::round(*expectedSeconds * 600.0) / 600.0);
    return seconds;
}

bool decodesAFrame(AVFormatContext* context, int streamIndex)
{
    Decoder decoder = openDecoder(context->streams[streamIndex]);
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    // A frame should come within the first packets; a damaged stream gives up here.
    for (int packets = 0; packets < 500 && av_read_frame(context, packet.get()) >= 0; ++packets) {
        const bool ours = packet->stream_index == streamIndex;
        const int sent = ours ? avcodec_send_packet(decoder.get(), packet.get()) : 0;
        av_packet_unref(packet.get());
        if (!ours || sent < 0)
            continue;
        if (avcodec_receive_frame(decoder.get(), frame.get()) >= 0)
            return frame->nb_samples > 0;
    }
    avcodec_send_packet(decoder.get(), nullptr);
    return avcodec_receive_frame(decoder.get(), frame.get()) >= 0 && frame->nb_samples > 0;
}

} // namespace

bool readsAsAudio(const QString& path)
{
    try {
        Input input = openInput(path);
        for (unsigned index = 0; index < input->nb_streams; ++index) {
            const AVStream* stream = input->streams[index];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
                && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
                return false;
        }
        const int audio = firstStreamOf(input.get(), AVMEDIA_TYPE_AUDIO);
        if (audio < 0 || input->streams[audio]->codecpar->sample_rate <= 0)
            return false;
        return decodesAFrame(input.get(), audio);
    } catch (const MediaToolError&) {
        return false;
    }
}

namespace {

// One stream being copied: where it comes from and where it goes.
struct CopiedStream {
    Input input;
    int sourceIndex = -1;
    AVStream* target = nullptr;
    int64_t startTime = 0;  // in the source's time base
    bool ended = false;
    Packet pending{av_packet_alloc()};

    AVStream* source() const { return input->streams[sourceIndex]; }
};

CopiedStream openCopiedStream(const StreamSource& source, int sourceNumber)
{
    CopiedStream stream;
    try {
        stream.input = openInput(source.path);
    } catch (const MediaToolError& error) {
        throw MediaToolError(Kind::noStream, QString::fromStdString(error.what()), sourceNumber);
    }
    const AVMediaType type = source.kind == StreamSource::Kind::audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
    stream.sourceIndex = firstStreamOf(stream.input.get(), type);
    if (stream.sourceIndex < 0)
        throw MediaToolError(Kind::noStream,
                             QStringLiteral("no %1 stream in %2")
                                 .arg(QLatin1String(av_get_media_type_string(type)), source.path),
                             sourceNumber);
    const int64_t start = stream.source()->start_time;
    stream.startTime = start == AV_NOPTS_VALUE ? 0 : start;
    return stream;
}

void addTargetStream(AVFormatContext* output, CopiedStream& stream)
{
    const AVCodecParameters* parameters = stream.source()->codecpar;
    if (avformat_query_codec(output->oformat, parameters->codec_id, FF_COMPLIANCE_NORMAL) != 1)
        fail(Kind::unsupportedCodec, QStringLiteral("the %1 container cannot hold %2")
                                         .arg(QLatin1String(output->oformat->name),
                                              QLatin1String(avcodec_get_name(parameters->codec_id))));
    stream.target = avformat_new_stream(output, nullptr);
    check(avcodec_parameters_copy(stream.target->codecpar, parameters), "copy parameters");
    stream.target->codecpar->codec_tag = 0;
    stream.target->time_base = stream.source()->time_base;
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream.source(), AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix && size >= 9 * sizeof(int32_t)) {
        uint8_t* copy = av_stream_new_side_data(stream.target, AV_PKT_DATA_DISPLAYMATRIX, size);
        if (copy)
            std::copy(matrix, matrix + size, copy);
    }
}

// Reads the stream's next packet into `pending`; marks the stream ended at the
// end of its file or of the kept length.
void readNext(CopiedStream& stream, double lengthSeconds)
{
    while (!stream.ended) {
        av_packet_unref(stream.pending.get());
        if (av_read_frame(stream.input.get(), stream.pending.get()) < 0) {
            stream.ended = true;
            return;
        }
        if (stream.pending->stream_index != stream.sourceIndex)
            continue;
        const int64_t stamp = stream.pending->pts != AV_NOPTS_VALUE ? stream.pending->pts : stream.pending->dts;
        if (stamp != AV_NOPTS_VALUE
            && static_cast<double>(stamp - stream.startTime) * av_q2d(stream.source()->time_base) >= lengthSeconds)
            stream.ended = true;
        return;
    }
}

double pendingSeconds(const CopiedStream& stream)
{
    const int64_t stamp = stream.pending->dts != AV_NOPTS_VALUE ? stream.pending->dts : stream.pending->pts;
    if (stamp == AV_NOPTS_VALUE)
        return 0.0;
    return static_cast<double>(stamp - stream.startTime) * av_q2d(stream.source()->time_base);
}

void writePending(AVFormatContext* output, CopiedStream& stream)
{
    AVPacket* packet = stream.pending.get();
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts -= stream.startTime;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts -= stream.startTime;
    av_packet_rescale_ts(packet, stream.source()->time_base, stream.target->time_base);
    packet->stream_index = stream.target->index;
    packet->pos = -1;
    check(av_interleaved_write_frame(output, packet), "write packet");
}

// Writes the streams' packets in time order until every stream has ended.
void interleave(AVFormatContext* output, std::vector<CopiedStream>& streams, double lengthSeconds,
                const std::stop_token& token)
{
    for (CopiedStream& stream : streams)
        readNext(stream, lengthSeconds);
    for (;;) {
        throwIfCancelled(token);
        CopiedStream* earliest = nullptr;
        for (CopiedStream& stream : streams) {
            if (!stream.ended && (!earliest || pendingSeconds(stream) < pendingSeconds(*earliest)))
                earliest = &stream;
        }
        if (!earliest)
            return;
        writePending(output, *earliest);
        readNext(*earliest, lengthSeconds);
    }
}

} // namespace

void copyStreams(const std::vector<StreamSource>& sources, const QString& output, const char* formatName,
                 std::optional<double> expectedSeconds, std::stop_token token)
{
    OutputFile file(output);
    QFile::remove(output);
    throwIfCancelled(token);
    std::vector<CopiedStream> streams;
    double lengthSeconds = -1;
    for (const StreamSource& source : sources) {
        streams.push_back(openCopiedStream(source, static_cast<int>(streams.size())));
        const double seconds = streamSeconds(streams.back().input.get(), streams.back().source());
        lengthSeconds = lengthSeconds < 0 ? seconds : std::min(lengthSeconds, seconds);
    }
    lengthSeconds = limitedSeconds(lengthSeconds, expectedSeconds);
    if (!(lengthSeconds > 0))
        fail(Kind::empty, QStringLiteral("the streams are empty"));

    const QByteArray path = QFile::encodeName(output);
    check(avformat_alloc_output_context2(&file.context(), nullptr, formatName, path.constData()), "output");
    for (CopiedStream& stream : streams)
        addTargetStream(file.context(), stream);
    check(avio_open(&file.context()->pb, path.constData(), AVIO_FLAG_WRITE), "open output");
    check(avformat_write_header(file.context(), nullptr), "write header");
    interleave(file.context(), streams, lengthSeconds, token);
    check(av_write_trailer(file.context()), "write trailer");
    file.keep();
}

namespace {

// Converts decoded frames to the target PCM and writes them.
class PcmSink {
public:
    PcmSink(const QString& path, WavTarget target)
        : m_path(path)
        , m_target(target)
    {
    }

    void write(const AVFrame* frame)
    {
        if (!m_resampler)
            open(frame);
        convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    }

    void finish()
    {
        if (!m_resampler)
            fail(Kind::failed, QStringLiteral("no audio frame decoded"));
        convert(nullptr, 0);
        if (!m_writer->finish())
            fail(Kind::failed, QStringLiteral("could not write %1").arg(m_path));
    }

private:
    void open(const AVFrame* frame)
    {
        m_rate = m_target.sampleRate.value_or(frame->sample_rate);
        AVChannelLayout sourceLayout{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels == 0)
            av_channel_layout_default(&sourceLayout, std::max(frame->ch_layout.nb_channels, 1));
        else
            av_channel_layout_copy(&sourceLayout, &frame->ch_layout);
        av_channel_layout_default(&m_layout, m_target.channels.value_or(sourceLayout.nb_channels));
        SwrContext* context = nullptr;
        check(swr_alloc_set_opts2(&context, &m_layout, AV_SAMPLE_FMT_S16, m_rate, &sourceLayout,
                                  static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr),
              "resampler");
        av_channel_layout_uninit(&sourceLayout);
        m_resampler.reset(context);
        check(swr_init(context), "resampler");
        m_writer = std::make_unique<WavFileWriter>(m_path, m_rate, m_layout.nb_channels);
        if (!m_writer->isOpen())
            fail(Kind::failed, QStringLiteral("could not create %1").arg(m_path));
    }

    void convert(const uint8_t** samples, int count)
    {
        for (;;) {
            const int room = swr_get_out_samples(m_resampler.get(), count);
            if (room <= 0)
                return;
            m_buffer.resize(static_cast<size_t>(room) * m_layout.nb_channels * 2);
            uint8_t* out = m_buffer.data();
            const int made = swr_convert(m_resampler.get(), &out, room, samples, count);
            check(made, "resample");
            if (made > 0 && !m_writer->write(reinterpret_cast<const char*>(out), qint64(made) * m_layout.nb_channels * 2))
                fail(Kind::failed, QStringLiteral("could not write %1").arg(m_path));
            // Input is taken in one call; only the final flush loops until empty.
            if (samples || made == 0)
                return;
        }
    }

    QString m_path;
    WavTarget m_target;
    int m_rate = 0;
    AVChannelLayout m_layout{};
    Resampler m_resampler;
    std::unique_ptr<WavFileWriter> m_writer;
    std::vector<uint8_t> m_buffer;
};

void drainFrames(AVCodecContext* decoder, AVFrame* frame, PcmSink& sink)
{
    for (;;) {
        const int result = avcodec_receive_frame(decoder, frame);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return;
        check(result, "decode");
        sink.write(frame);
        av_frame_unref(frame);
    }
}

} // namespace

void decodeToWav(const QString& input, const QString& output, WavTarget target, std::optional<double> expectedSeconds,
                 std::stop_token token, const std::function<void()>& betweenPackets)
{
    OutputFile file(output);
    QFile::remove(output);
    throwIfCancelled(token);
    Input source = openInput(input);
    const int audio = firstStreamOf(source.get(), AVMEDIA_TYPE_AUDIO);
    if (audio < 0)
        fail(Kind::noStream, QStringLiteral("no audio stream"));
    const AVStream* stream = source->streams[audio];
    const double lengthSeconds = limitedSeconds(std::numeric_limits<double>::infinity(), expectedSeconds);
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    Decoder decoder = openDecoder(stream);
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    PcmSink sink(output, target);
    while (av_read_frame(source.get(), packet.get()) >= 0) {
        const bool ours = packet->stream_index == audio;
        const bool inRange = packet->pts == AV_NOPTS_VALUE
                             || static_cast<double>(packet->pts - start) * av_q2d(stream->time_base) < lengthSeconds;
        const int sent = ours && inRange ? avcodec_send_packet(decoder.get(), packet.get()) : 0;
        av_packet_unref(packet.get());
        // A damaged packet is skipped, as a player would; other errors end the work.
        if (sent != AVERROR_INVALIDDATA)
            check(sent, "decode");
        if (ours && inRange)
            drainFrames(decoder.get(), frame.get(), sink);
        if (betweenPackets)
            betweenPackets();
        throwIfCancelled(token);
    }
    check(avcodec_send_packet(decoder.get(), nullptr), "decode");
    drainFrames(decoder.get(), frame.get(), sink);
    sink.finish();
    file.keep();
}

} // namespace qm::internal
