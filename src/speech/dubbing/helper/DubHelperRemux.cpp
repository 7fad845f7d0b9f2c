// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/helper/DubHelperRemux.h"

#include "platform/media/LibavHandles.h"
#include "platform/media/LibavOutputFile.h"
#include "platform/media/MediaDecodeError.h"

#include <QFile>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace qm::dubhelper {

namespace {

// Copies a source's video and audio streams into a new file without re-encoding them and adds the
// dub mix as one more mono AAC track. The mix is encoded whole first, then its packets are merged
// with the source's in time order. Negative libav results become a RemuxError here, while the two
// probes answer false or 0 for a file that cannot be opened.
void check(int result, const char* step)
{
    if (result < 0)
        throw RemuxError(QStringLiteral("%1: %2").arg(QLatin1String(step), libavText(result)).toStdString());
}

// The mix encoded as AAC packets, stamped in the encoder's time base.
std::vector<LibavPacket> encodeAac(const std::vector<float>& mix, int rate, AVCodecContext*& encoderOut,
                                   LibavCodec& encoder)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        throw RemuxError("no AAC encoder");
    encoder.reset(avcodec_alloc_context3(codec));
    encoder->sample_rate = rate;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    // With one channel, planar float has a single plane, so the samples can be copied straight
    // into `data[0]` below.
    av_channel_layout_default(&encoder->ch_layout, 1);
    encoder->bit_rate = 96000;
    // One tick is one sample, so a frame's stamp is simply its start index in the mix.
    encoder->time_base = AVRational{1, rate};
    // Puts the codec configuration in the context's extradata, from where it reaches the stream
    // parameters; it must be set before the encoder opens.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(encoder.get(), codec, nullptr), "open AAC encoder");
    // Borrowed: the pointer is valid as long as the caller's `encoder` owns the context.
    encoderOut = encoder.get();

    std::vector<LibavPacket> packets;
    const auto drain = [&] {
        for (;;) {
            LibavPacket packet(av_packet_alloc());
            const int result = avcodec_receive_packet(encoder.get(), packet.get());
            // Neither is a failure: the encoder wants more input, or it has been fully drained.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return;
            check(result, "encode");
            packets.push_back(std::move(packet));
        }
    };
    // Some encoders report 0, meaning any size will do. With 1024, a mix of 2500 samples goes in
    // as 1024, 1024 and 452, stamped 0, 1024 and 2048.
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    for (std::size_t start = 0; start < mix.size(); start += static_cast<std::size_t>(frameSize)) {
        const int count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(frameSize), mix.size() - start));
        LibavFrame frame(av_frame_alloc());
        frame->nb_samples = count;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = rate;
        check(av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout), "frame layout");
        check(av_frame_get_buffer(frame.get(), 0), "frame buffer");
        std::memcpy(frame->data[0], mix.data() + start, static_cast<std::size_t>(count) * sizeof(float));
        frame->pts = static_cast<int64_t>(start);
        check(avcodec_send_frame(encoder.get(), frame.get()), "encode");
        drain();
    }
    // A null frame ends the input and makes the encoder release the packets it still holds;
    // without it the end of the mix would be lost.
    check(avcodec_send_frame(encoder.get(), nullptr), "flush");
    drain();
    return packets;
}

} // namespace

bool hasVideo(const QString& path)
{
    try {
        const LibavInput input = openLibavInput(path);
        return firstLibavStream(input.get(), AVMEDIA_TYPE_VIDEO) >= 0;
    } catch (const MediaDecodeError&) {
        return false;
    }
}

double audioSeconds(const QString& path)
{
    try {
        const LibavInput input = openLibavInput(path);
        const int index = firstLibavStream(input.get(), AVMEDIA_TYPE_AUDIO);
        return index < 0 ? 0 : libavStreamSeconds(input.get(), input->streams[index]);
    } catch (const MediaDecodeError&) {
        return 0;
    }
}

void remuxWithDub(const QString& source, const std::vector<float>& mix, int rate, const QString& output)
{
    LibavInput input;
    try {
        input = openLibavInput(source);
    } catch (const MediaDecodeError& error) {
        throw RemuxError(error.what());
    }
    LibavOutputFile file(output);
    QFile::remove(output);
    const QByteArray path = QFile::encodeName(output);
    // With no format given, libav picks the container from the output's file name.
    check(avformat_alloc_output_context2(&file.context(), nullptr, nullptr, path.constData()), "output");
    AVFormatContext* out = file.context();

    // Every video and audio stream of the source, copied as it is.
    std::vector<int> targetOf(input->nb_streams, -1);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        // Cover art is also marked as a video stream, so it is left out by its disposition.
        if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) || (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        // Any answer but a definite yes drops the stream, whose entry in `targetOf` stays -1. A
        // source of video, subtitles and audio maps to 0, -1, 1, and the dub becomes stream 2.
        if (avformat_query_codec(out->oformat, stream->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1)
            continue;
        AVStream* target = avformat_new_stream(out, nullptr);
        check(avcodec_parameters_copy(target->codecpar, stream->codecpar), "copy parameters");
        // The source container's tag may not be valid in this one; zero lets the muxer choose.
        target->codecpar->codec_tag = 0;
        target->time_base = stream->time_base;
        targetOf[i] = target->index;
    }
    LibavCodec encoder;
    AVCodecContext* encoderContext = nullptr;
    // Encoded before the header is written, because the dub stream's parameters come from the
    // opened encoder.
    std::vector<LibavPacket> dub = encodeAac(mix, rate, encoderContext, encoder);
    AVStream* dubStream = avformat_new_stream(out, nullptr);
    check(avcodec_parameters_from_context(dubStream->codecpar, encoderContext), "dub parameters");
    dubStream->time_base = encoderContext->time_base;
    av_dict_set(&dubStream->metadata, "title", "Dub", 0);

    if (!(out->oformat->flags & AVFMT_NOFILE))
        check(avio_open(&out->pb, path.constData(), AVIO_FLAG_WRITE), "open output");
    check(avformat_write_header(out, nullptr), "write header");

    std::size_t nextDub = 0;
    const auto writeDubUntil = [&](double seconds) {
        while (nextDub < dub.size()) {
            AVPacket* packet = dub[nextDub].get();
            // At 22050 Hz a packet stamped 22528 lies at about 1.02 s and waits until the source
            // gets there. The test needs the encoder's time base, so it comes before the
            // rescaling.
            if (av_q2d(encoderContext->time_base) * static_cast<double>(packet->dts) > seconds)
                return;
            av_packet_rescale_ts(packet, encoderContext->time_base, dubStream->time_base);
            packet->stream_index = dubStream->index;
            // Takes over the packet's data and leaves it blank, so `nextDub` moves on and never
            // returns to it.
            check(av_interleaved_write_frame(out, packet), "write dub");
            ++nextDub;
        }
    };
    LibavPacket packet(av_packet_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        // Some formats reveal streams while being read; those lie beyond the table and are
        // skipped.
        const int target = packet->stream_index < static_cast<int>(targetOf.size()) ? targetOf[packet->stream_index] : -1;
        if (target < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        const AVStream* from = input->streams[packet->stream_index];
        // Decoding time sets the writing order, with presentation time as the fallback; a packet
        // with neither does not advance the dub.
        const int64_t stamp = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (stamp != AV_NOPTS_VALUE)
            writeDubUntil(av_q2d(from->time_base) * static_cast<double>(stamp));
        // Reads the output stream's time base afresh, since writing the header may have changed
        // the one requested.
        av_packet_rescale_ts(packet.get(), from->time_base, out->streams[target]->time_base);
        packet->stream_index = target;
        // The byte position in the source means nothing in the output.
        packet->pos = -1;
        check(av_interleaved_write_frame(out, packet.get()), "write packet");
    }
    // Writes whatever dub remains after the last source packet, as when the mix outlasts the
    // source.
    writeDubUntil(1e18);
    check(av_write_trailer(out), "write trailer");
    // Reached only once the trailer is written, since any failed check above throws first.
    file.keep();
}

} // namespace qm::dubhelper
