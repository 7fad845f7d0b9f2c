// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/LibavHandles.h"

#include "platform/media/MediaDecodeError.h"

#include <QFile>

namespace qm {

LibavInput openLibavInput(const QString& path)
{
    AVFormatContext* context = nullptr;
    if (const int result = avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr);
        result < 0)
        throw MediaDecodeError::libav(result, "open"); // the context is freed by the failed open
    LibavInput input(context);
    avformat_find_stream_info(context, nullptr);
    return input;
}

int firstLibavStream(const AVFormatContext* context, AVMediaType type)
{
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        const AVStream* stream = context->streams[index];
        if (stream->codecpar->codec_type == type && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(index);
    }
    return -1;
}

double libavStreamSeconds(const AVFormatContext* context, const AVStream* stream)
{
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        return static_cast<double>(context->duration) / AV_TIME_BASE;
    return 0.0;
}

} // namespace qm
