// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Owners of the media libraries' objects and the steps every user of an input
// takes first: the decoder here and the stream copier of the services.

#include <QString>

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace qm {

// The media libraries' description of an error code.
inline QString libavText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using LibavInput = std::unique_ptr<AVFormatContext, InputCloser>;

struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using LibavCodec = std::unique_ptr<AVCodecContext, CodecCloser>;

struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using LibavPacket = std::unique_ptr<AVPacket, PacketFreer>;

struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using LibavFrame = std::unique_ptr<AVFrame, FrameFreer>;

struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};
using LibavResampler = std::unique_ptr<SwrContext, ResamplerFreer>;

struct IoContextFreer {
    void operator()(AVIOContext* context) const
    {
        av_freep(&context->buffer);
        avio_context_free(&context);
    }
};
using LibavIo = std::unique_ptr<AVIOContext, IoContextFreer>;

// Opens `path` and reads its streams' parameters. A file without packets (an
// empty track) has no more to tell, so a failed parameter read is not fatal.
// Throws MediaDecodeError.
LibavInput openLibavInput(const QString& path);

// The index of the first stream of `type` that is not attached cover art, or -1.
int firstLibavStream(const AVFormatContext* context, AVMediaType type);

// The length of a stream in seconds: its own duration, else the file's, else 0.
double libavStreamSeconds(const AVFormatContext* context, const AVStream* stream);

} // namespace qm
