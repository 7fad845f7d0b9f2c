// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/internal/LibavMedia.h"

#include "base/CancellationError.h"
#include "platform/media/DecodedAudioSink.h"
#include "platform/media/LibavHandles.h"
#include "platform/media/LibavOutputFile.h"
#include "platform/media/MediaDecodeError.h"
#include "platform/media/MediaDecoder.h"
#include "platform/media/MediaFileSource.h"
#include "platform/media/WavFileWriter.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

extern "C" {
#include <libavutil/display.h>
}

namespace qm::internal {
namespace {

using Kind = MediaToolError::Kind;

// Copies compressed streams into a new container and decodes audio to WAV with FFmpeg's libraries.
// For a copy, one input per source is opened, a common length is settled, and the streams then
// each hold one pending packet while the earliest is written, until all have ended. For a
// conversion, the decoder pushes samples into a sink that writes the WAV file. Both paths guard
// the output with a LibavOutputFile and call its keep() as the very last step, so a throw anywhere
// before it leaves the output unkept.
[[noreturn]] void fail(Kind kind, const QString& message)
{
    throw MediaToolError(kind, message);
}

// FFmpeg reports errors as negative numbers. Zero and positive results pass, which matters for
// avformat_write_header, where 1 is also a success.
void check(int result, const char* step)
{
    if (result < 0)
        fail(Kind::failed, QStringLiteral("%1: %2").arg(QLatin1String(step), libavText(result)));
}

// The media decoder's failure as the services' media error.
MediaToolError toolError(const MediaDecodeError& error)
{
    using Reason = MediaDecodeError::Reason;
    // Reasons without a counterpart here become `failed`; the decoder's own text is carried over
    // in each case.
    const Kind kind = error.reason() == Reason::noAudioStream      ? Kind::noStream
                      : error.reason() == Reason::changedWhileRead ? Kind::changedWhileRead
                                                                   : Kind::failed;
    return MediaToolError(kind, QString::fromStdString(error.what()));
}

// The length rule: the given length, shortened to the expected one when that
// is positive; whole 1/600 s.
double limitedSeconds(double seconds, std::optional<double> expectedSeconds)
{
    // With 12 s given and 10.0004 s expected, 10.0004 * 600 = 6000.24 rounds to 6000, so the limit
    // is 10 s. Without a positive expected length the given value passes unchanged, infinity
    // included.
    if (expectedSeconds && *expectedSeconds > 0)
        seconds = std::min(seconds, std::round(*expectedSeconds * 600.0) / 600.0);
    return seconds;
}

} // namespace

bool readsAsAudio(const QString& path)
{
    try {
        MediaDecoder decoder(path, {});
        // The checks run left to right and stop at the first that fails, so a frame is decoded
        // only for a file that has already passed the other two.
        return !decoder.hasVideo() && decoder.sampleRate() > 0 && decoder.decodesAFrame();
    } catch (const MediaDecodeError&) {
        return false;
    }
}

namespace {

// One stream being copied: where it comes from and where it goes.
struct CopiedStream {
    // The file as it was when the copy began: the media libraries read it
    // themselves, and a file cut or grown meanwhile is not copied as whole.
    std::unique_ptr<MediaFileSource> opened;
    // Each source has its own input, even when two sources name the same file, so reading one
    // stream never moves the position of another.
    LibavInput input;
    int sourceIndex = -1;
    // Owned by the output context, not by this struct; null until addTargetStream has run.
    AVStream* target = nullptr;
    int64_t startTime = 0;  // in the source's time base
    // Once set, `pending` is no longer written, whatever it still holds.
    bool ended = false;
    LibavPacket pending{av_packet_alloc()};

    AVStream* source() const { return input->streams[sourceIndex]; }
};

CopiedStream openCopiedStream(const StreamSource& source, int sourceNumber)
{
    CopiedStream stream;
    try {
        // Opened before the libraries' input, so that a change made from this point on is noticed
        // by the check at the end of the copy.
        stream.opened = std::make_unique<MediaFileSource>(source.path);
        stream.input = openLibavInput(source.path);
    } catch (const MediaDecodeError& error) {
        // The source's number travels with the error, so the caller can tell which of several
        // files was at fault.
        throw MediaToolError(Kind::noStream, QString::fromStdString(error.what()), sourceNumber);
    }
    const AVMediaType type = source.kind == StreamSource::Kind::audio ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
    stream.sourceIndex = firstLibavStream(stream.input.get(), type);
    if (stream.sourceIndex < 0)
        throw MediaToolError(Kind::noStream,
                             QStringLiteral("no %1 stream in %2")
                                 .arg(QLatin1String(av_get_media_type_string(type)), source.path),
                             sourceNumber);
    const int64_t start = stream.source()->start_time;
    // An unknown start counts as zero; AV_NOPTS_VALUE is a marker and must not enter the
    // arithmetic on time stamps.
    stream.startTime = start == AV_NOPTS_VALUE ? 0 : start;
    return stream;
}

void addTargetStream(AVFormatContext* output, CopiedStream& stream)
{
    const AVCodecParameters* parameters = stream.source()->codecpar;
    // The query answers 1 for yes, 0 for no and a negative number when the muxer cannot tell;
    // anything but a clear yes is refused.
    if (avformat_query_codec(output->oformat, parameters->codec_id, FF_COMPLIANCE_NORMAL) != 1)
        fail(Kind::unsupportedCodec, QStringLiteral("the %1 container cannot hold %2")
                                         .arg(QLatin1String(output->oformat->name),
                                              QLatin1String(avcodec_get_name(parameters->codec_id))));
    stream.target = avformat_new_stream(output, nullptr);
    check(avcodec_parameters_copy(stream.target->codecpar, parameters), "copy parameters");
    // Tags belong to a container format, and the source's may be invalid in the new one. Zero lets
    // the muxer choose its own.
    stream.target->codecpar->codec_tag = 0;
    // Only a proposal: the muxer may settle on another time base when the header is written, which
    // is why writePending rescales each packet.
    stream.target->time_base = stream.source()->time_base;
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream.source(), AV_PKT_DATA_DISPLAYMATRIX, &size);
    // A display matrix is nine 32-bit integers, 36 bytes; a shorter block is ignored.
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
        // The packet is reused for each read, so the data of a skipped packet must be released
        // first.
        av_packet_unref(stream.pending.get());
        if (av_read_frame(stream.input.get(), stream.pending.get()) < 0) {
            stream.ended = true;
            return;
        }
        // The input delivers packets of all its streams; those of the others are passed over here.
        if (stream.pending->stream_index != stream.sourceIndex)
            continue;
        // The cut goes by presentation time. With a time base of 1/1000, a start of 500 and a
        // stamp of 10500, the packet lies at 10.0 s and is left out when the length is 10 s. A
        // packet without any stamp is kept.
        const int64_t stamp = stream.pending->pts != AV_NOPTS_VALUE ? stream.pending->pts : stream.pending->dts;
        if (stamp != AV_NOPTS_VALUE
            && static_cast<double>(stamp - stream.startTime) * av_q2d(stream.source()->time_base) >= lengthSeconds)
            stream.ended = true;
        return;
    }
}

double pendingSeconds(const CopiedStream& stream)
{
    // Ordering goes by decoding time, unlike the cut in readNext, because reordered video frames
    // are stored in decoding order and their presentation times jump back and forth. A packet
    // without stamps counts as time zero and so goes out early.
    const int64_t stamp = stream.pending->dts != AV_NOPTS_VALUE ? stream.pending->dts : stream.pending->pts;
    if (stamp == AV_NOPTS_VALUE)
        return 0.0;
    return static_cast<double>(stamp - stream.startTime) * av_q2d(stream.source()->time_base);
}

void writePending(AVFormatContext* output, CopiedStream& stream)
{
    AVPacket* packet = stream.pending.get();
    // The shift comes before the rescaling because startTime is in the source's time base. With a
    // start of 500 in 1/1000, a stamp of 1500 becomes 1000, which is 48000 in a target base of
    // 1/48000. Missing stamps are left alone, since subtracting would turn the marker into an
    // ordinary number.
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts -= stream.startTime;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts -= stream.startTime;
    av_packet_rescale_ts(packet, stream.source()->time_base, stream.target->time_base);
    packet->stream_index = stream.target->index;
    // The byte position in the source means nothing in the new file; -1 marks it as unknown.
    packet->pos = -1;
    // The call takes over the packet's data and leaves `pending` blank, ready for the next read.
    check(av_interleaved_write_frame(output, packet), "write packet");
}

// Writes the streams' packets in time order until every stream has ended.
void interleave(AVFormatContext* output, std::vector<CopiedStream>& streams, double lengthSeconds,
                const std::stop_token& token, const std::function<void()>& betweenPackets)
{
    // Each stream needs its first packet before the times can be compared.
    for (CopiedStream& stream : streams)
        readNext(stream, lengthSeconds);
    for (;;) {
        throwIfCancelled(token);
        CopiedStream* earliest = nullptr;
        for (CopiedStream& stream : streams) {
            // The strict comparison gives a tie to the stream listed first.
            if (!stream.ended && (!earliest || pendingSeconds(stream) < pendingSeconds(*earliest)))
                earliest = &stream;
        }
        if (!earliest)
            return;
        writePending(output, *earliest);
        if (betweenPackets)
            betweenPackets();
        // Only the stream just written moves on; the others keep their pending packets for the
        // next comparison.
        readNext(*earliest, lengthSeconds);
    }
}

} // namespace

void copyStreams(const std::vector<StreamSource>& sources, const QString& output, const char* formatName,
                 std::optional<double> expectedSeconds, std::stop_token token,
                 const std::function<void()>& betweenPackets)
{
    LibavOutputFile file(output);
    // An older file goes before the cancellation check, so a cancelled call does not leave an
    // earlier result that looks like a new one.
    QFile::remove(output);
    throwIfCancelled(token);
    std::vector<CopiedStream> streams;
    // Negative means that no stream has been measured yet; with an empty source list it stays so
    // and ends in the `empty` error below.
    double lengthSeconds = -1;
    for (const StreamSource& source : sources) {
        streams.push_back(openCopiedStream(source, static_cast<int>(streams.size())));
        const double seconds = libavStreamSeconds(streams.back().input.get(), streams.back().source());
        // Streams of 12.5 s and 11.9 s give 11.9 s, which an expected length of 10 s then shortens
        // to 10 s.
        lengthSeconds = lengthSeconds < 0 ? seconds : std::min(lengthSeconds, seconds);
    }
    lengthSeconds = limitedSeconds(lengthSeconds, expectedSeconds);
    // Written as a negation so that a length that is not a number is refused too.
    if (!(lengthSeconds > 0))
        fail(Kind::empty, QStringLiteral("the streams are empty"));

    const QByteArray path = QFile::encodeName(output);
    check(avformat_alloc_output_context2(&file.context(), nullptr, formatName, path.constData()), "output");
    // All streams must exist before the header is written. An unsupported codec also fails here,
    // before avio_open creates the file.
    for (CopiedStream& stream : streams)
        addTargetStream(file.context(), stream);
    check(avio_open(&file.context()->pb, path.constData(), AVIO_FLAG_WRITE), "open output");
    check(avformat_write_header(file.context(), nullptr), "write header");
    interleave(file.context(), streams, lengthSeconds, token, betweenPackets);
    // Checked after the last packet was read and before the trailer completes the file, so the
    // whole reading time is covered.
    for (const CopiedStream& stream : streams) {
        if (stream.opened->changedSinceOpening())
            fail(Kind::changedWhileRead, QStringLiteral("the file changed while it was read"));
    }
    check(av_write_trailer(file.context()), "write trailer");
    file.keep();
}

namespace {

// Writes the decoded samples into the WAV file, opened at the first frame.
class WavSink final : public DecodedAudioSink {
public:
    explicit WavSink(const QString& path) : m_path(path) {}

    void begin(int sampleRate, int channels) override
    {
        // The format is known only now, after the target's absent values have been settled. Until
        // this call m_writer is null, so take() relies on begin() having come first.
        m_writer = std::make_unique<WavFileWriter>(m_path, sampleRate, channels);
        if (!m_writer->isOpen())
            fail(Kind::failed, QStringLiteral("could not create %1").arg(m_path));
    }

    void take(std::span<const std::uint8_t> samples) override
    {
        if (!m_writer->write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size())))
            fail(Kind::failed, QStringLiteral("could not write %1").arg(m_path));
    }

    void finish()
    {
        // A missing writer means begin() was never called, so there is nothing to finish.
        if (!m_writer)
            fail(Kind::failed, QStringLiteral("no audio frame decoded"));
        if (!m_writer->finish())
            fail(Kind::failed, QStringLiteral("could not write %1").arg(m_path));
    }

private:
    QString m_path;
    std::unique_ptr<WavFileWriter> m_writer;
};

} // namespace

void decodeToWav(const QString& input, const QString& output, WavTarget target, std::optional<double> expectedSeconds,
                 std::stop_token token, const std::function<void()>& betweenPackets)
{
    LibavOutputFile file(output);
    QFile::remove(output);
    throwIfCancelled(token);
    WavSink sink(output);
    try {
        MediaFileSource source(input);
        MediaDecoder::Opening opening;
        opening.threaded = true;
        MediaDecoder decoder(source, opening);
        MediaDecoder::Options options;
        // Infinity stands for no limit: without a positive expected length the whole stream is
        // decoded.
        options.untilSeconds = limitedSeconds(std::numeric_limits<double>::infinity(), expectedSeconds);
        options.skipDamagedPackets = true;
        options.token = std::move(token);
        options.betweenPackets = betweenPackets;
        decoder.decode({target.sampleRate, target.channels, AudioResampler::SampleFormat::int16}, options, sink);
    } catch (const MediaDecodeError& error) {
        // Only the decoder's errors are translated. A MediaToolError thrown by the sink and a
        // cancellation pass through as they are.
        throw toolError(error);
    }
    // Must succeed before keep(), or an incomplete WAV file would stay behind.
    sink.finish();
    file.keep();
}

} // namespace qm::internal
