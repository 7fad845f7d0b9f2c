// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/MediaFixtures.h"

#include <QFile>

#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace qm::test {
namespace {

// Encodes short synthetic media files with libav and reads the facts of a file back. The writer
// sets up a Track for each requested stream, then writes the header, since the muxer needs the
// streams' parameters by then. After that it keeps feeding the track that is behind in time, and
// drain moves the finished packets into the muxer. Libav calls wrapped in require abort the
// process with the step's name when they fail. The reader shares none of this state and does not
// abort when a file cannot be opened.
void require(int result, const char* step)
{
    // Only negative results are errors: avformat_write_header, for one, may return 1 on success.
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        std::fprintf(stderr, "media fixture: %s failed: %s\n", step, text);
        std::abort();
    }
}

// One stream being written. nextPts counts in the encoder's time base, so it is a frame number for
// video and a sample number for audio. Copies share the pointers; writeMediaFixture frees the
// encoder and frame once, while the stream belongs to the format context.
struct Track {
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    int64_t nextPts = 0;
    int64_t total = 0;  // frames (video) or samples (audio) to write
};

// Runs `setup` between allocation and opening, because size, format, rate and time base must be
// set before avcodec_open2. The caller owns the returned context.
AVCodecContext* openEncoder(const char* name, AVFormatContext* output, const std::function<void(AVCodecContext*)>& setup)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) {
        std::fprintf(stderr, "media fixture: no encoder %s\n", name);
        std::abort();
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    setup(context);
    // Formats such as MP4 keep the codec headers in the file's own header, not in the packets. The
    // encoder must know this before it opens.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    require(avcodec_open2(context, codec, nullptr), "open encoder");
    return context;
}

Track addVideo(AVFormatContext* output, const VideoFixture& video, double seconds)
{
    Track track;
    track.encoder = openEncoder(video.encoder, output, [&](AVCodecContext* context) {
        context->width = video.width;
        context->height = video.height;
        context->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick per frame, so a frame's pts is its number: at 10 frames per second, pts 7 is
        // 0.7 s.
        context->time_base = AVRational{1, video.framesPerSecond};
        context->framerate = AVRational{video.framesPerSecond, 1};
        context->gop_size = video.framesPerSecond;
    });
    track.stream = avformat_new_stream(output, nullptr);
    // Must follow the opening of the encoder, which is when its extradata is filled in.
    require(avcodec_parameters_from_context(track.stream->codecpar, track.encoder), "video parameters");
    // Only a hint: avformat_write_header may choose another time base, which is why drain
    // rescales.
    track.stream->time_base = track.encoder->time_base;
    // Asks whether an angle was given, not whether it is nonzero: 0 still stores a matrix.
    if (video.rotationDegrees) {
        auto* matrix = reinterpret_cast<int32_t*>(
            av_stream_new_side_data(track.stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        // Libav sets a clockwise angle but reads a counterclockwise one, so 90 stored here reads
        // back as -90.
        av_display_rotation_set(matrix, *video.rotationDegrees);
    }
    track.frame = av_frame_alloc();
    track.frame->format = AV_PIX_FMT_YUV420P;
    track.frame->width = video.width;
    track.frame->height = video.height;
    require(av_frame_get_buffer(track.frame, 0), "video frame");
    // Halves round away from zero: 0.25 s at 10 frames per second gives 3 frames.
    track.total = std::llround(seconds * video.framesPerSecond);
    return track;
}

Track addAudio(AVFormatContext* output, const AudioFixture& audio, double seconds)
{
    Track track;
    track.encoder = openEncoder(audio.encoder, output, [&](AVCodecContext* context) {
        // Encoders differ in the formats they take, so the first one listed is used and
        // storeSample adapts to it.
        context->sample_fmt = context->codec->sample_fmts ? context->codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        context->sample_rate = audio.sampleRate;
        av_channel_layout_default(&context->ch_layout, audio.channels);
        context->time_base = AVRational{1, audio.sampleRate};
        context->bit_rate = 64000;
    });
    track.stream = avformat_new_stream(output, nullptr);
    require(avcodec_parameters_from_context(track.stream->codecpar, track.encoder), "audio parameters");
    track.stream->time_base = track.encoder->time_base;
    track.frame = av_frame_alloc();
    track.frame->format = track.encoder->sample_fmt;
    track.frame->sample_rate = audio.sampleRate;
    av_channel_layout_copy(&track.frame->ch_layout, &track.encoder->ch_layout);
    // A frame_size of 0 means that any block length will do, as with PCM. This sizes the buffer,
    // so fillTone must use the same limit.
    track.frame->nb_samples = track.encoder->frame_size > 0 ? track.encoder->frame_size : 1024;
    require(av_frame_get_buffer(track.frame, 0), "audio frame");
    // 24000 given samples at 48000 Hz make 0.5 s of sound whatever `seconds` says; the picture
    // still follows `seconds`.
    track.total = audio.samples.empty() ? std::llround(seconds * audio.sampleRate) : int64_t(audio.samples.size());
    return track;
}

// Draws a diagonal gradient that moves with the index, so that successive pictures differ. The
// cast wraps at 256: x 60, y 40 and index 60 give 280, stored as 24.
void fillPicture(AVFrame* frame, int64_t index)
{
    // The encoder may still hold the previous picture's buffer; this gives the frame its own copy
    // in that case.
    require(av_frame_make_writable(frame), "writable");
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x)
            frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(x + y + index * 3);
    // The colour planes have half the width and height, and 128 is neutral, so the picture is
    // grey.
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < frame->height / 2; ++y)
            for (int x = 0; x < frame->width / 2; ++x)
                frame->data[plane][y * frame->linesize[plane] + x] = 128;
}

// Planar formats keep one buffer per channel. Interleaved ones share data[0], where index 5 of
// channel 1 in stereo sits at 5 * 2 + 1 = 11. Integer formats scale without clamping, so values
// must stay within -1 to 1.
void storeSample(AVFrame* frame, int channel, int index, double value)
{
    const int channels = frame->ch_layout.nb_channels;
    switch (static_cast<AVSampleFormat>(frame->format)) {
    case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(frame->extended_data[channel])[index] = float(value); break;
    case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(frame->data[0])[index * channels + channel] = float(value); break;
    case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(frame->extended_data[channel])[index] = int16_t(value * 32767); break;
    case AV_SAMPLE_FMT_S16: reinterpret_cast<int16_t*>(frame->data[0])[index * channels + channel] = int16_t(value * 32767); break;
    // The scaling needs double: as a float, 2147483647 rounds up to 2147483648, which does not
    // fit.
    case AV_SAMPLE_FMT_S32: reinterpret_cast<int32_t*>(frame->data[0])[index * channels + channel] = int32_t(value * 2147483647.0); break;
    case AV_SAMPLE_FMT_S32P: reinterpret_cast<int32_t*>(frame->extended_data[channel])[index] = int32_t(value * 2147483647.0); break;
    default: std::fprintf(stderr, "media fixture: sample format %d\n", frame->format); std::abort();
    }
}

void fillTone(Track& track, const std::vector<float>& given)
{
    require(av_frame_make_writable(track.frame), "writable");
    // Only the last block is shorter, so the buffer is large enough: 2500 samples in blocks of
    // 1024 go out as 1024, 1024 and 452.
    track.frame->nb_samples = static_cast<int>(std::min<int64_t>(track.encoder->frame_size > 0 ? track.encoder->frame_size : 1024,
                                                                 track.total - track.nextPts));
    for (int index = 0; index < track.frame->nb_samples; ++index) {
        // Counted from the start of the track, so the sine runs on across blocks without a jump.
        const double time = double(track.nextPts + index) / track.encoder->sample_rate;
        for (int channel = 0; channel < track.frame->ch_layout.nb_channels; ++channel)
            storeSample(track.frame, channel, index,
                        given.empty() ? 0.3 * std::sin(2 * M_PI * (440 + 110 * channel) * time)
                                      : double(given[std::size_t(track.nextPts + index)]));
    }
}

// Sends one frame and writes the packets that are ready. A null frame ends the input and brings
// out what the encoder held back; no frame may follow it.
void drain(AVFormatContext* output, Track& track, AVFrame* frame)
{
    require(avcodec_send_frame(track.encoder, frame), "encode");
    AVPacket* packet = av_packet_alloc();
    // One frame may yield no packet or several. Both "needs more input" and "end of stream" are
    // negative and end the loop.
    while (avcodec_receive_packet(track.encoder, packet) >= 0) {
        // If the muxer chose 1/12800, pts 7 in tenths of a second becomes 8960.
        av_packet_rescale_ts(packet, track.encoder->time_base, track.stream->time_base);
        packet->stream_index = track.stream->index;
        // Takes over the packet's data and leaves the packet blank, so the loop can reuse it.
        require(av_interleaved_write_frame(output, packet), "write");
    }
    av_packet_free(&packet);
}

// Puts both tracks on one scale: frame 5 at 10 per second and sample 24000 at 48000 Hz are both
// 0.5 s.
double nextSeconds(const Track& track)
{
    return double(track.nextPts) * av_q2d(track.encoder->time_base);
}

void writeNext(AVFormatContext* output, Track& track, bool isVideo, const std::vector<float>& given)
{
    if (isVideo) {
        fillPicture(track.frame, track.nextPts);
        track.frame->pts = track.nextPts++;
    } else {
        fillTone(track, given);
        track.frame->pts = track.nextPts;
        track.nextPts += track.frame->nb_samples;
    }
    drain(output, track, track.frame);
}

} // namespace

void writeMediaFixture(const QString& path, const char* formatName, std::optional<VideoFixture> video,
                       std::optional<AudioFixture> audio, double seconds)
{
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext* output = nullptr;
    require(avformat_alloc_output_context2(&output, nullptr, formatName, file.constData()), "output");
    std::optional<Track> picture;
    std::optional<Track> sound;
    if (video)
        picture = addVideo(output, *video, seconds);
    if (audio)
        sound = addAudio(output, *audio, seconds);
    require(avio_open(&output->pb, file.constData(), AVIO_FLAG_WRITE), "open");
    require(avformat_write_header(output, nullptr), "header");
    const std::vector<float> tone;
    const std::vector<float>* given = audio ? &audio->samples : &tone;
    for (;;) {
        const bool pictureLeft = picture && picture->nextPts < picture->total;
        const bool soundLeft = sound && sound->nextPts < sound->total;
        if (!pictureLeft && !soundLeft)
            break;
        // Ties go to the picture. With 10 frames per second and 1024-sample blocks at 48000 Hz,
        // picture 0 is followed by five sound blocks, which bring the sound to 0.107 s, and then
        // by picture 1 at 0.1 s.
        const bool takePicture = pictureLeft && (!soundLeft || nextSeconds(*picture) <= nextSeconds(*sound));
        writeNext(output, takePicture ? *picture : *sound, takePicture, *given);
    }
    for (std::optional<Track>* track : {&picture, &sound}) {
        if (*track) {
            // Has to come before the trailer, or the frames still inside the encoder would be
            // missing from the file.
            drain(output, **track, nullptr);
            avcodec_free_context(&(*track)->encoder);
            av_frame_free(&(*track)->frame);
        }
    }
    require(av_write_trailer(output), "trailer");
    // Freeing the format context does not close the file, so it is closed first.
    avio_closep(&output->pb);
    avformat_free_context(output);
}

MediaFacts readMediaFacts(const QString& path)
{
    MediaFacts facts;
    AVFormatContext* input = nullptr;
    // A file that cannot be opened gives the defaults, with neither audio nor video.
    if (avformat_open_input(&input, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return facts;
    avformat_find_stream_info(input, nullptr);
    facts.formatName = QString::fromLatin1(input->iformat->name);
    for (unsigned index = 0; index < input->nb_streams; ++index) {
        const AVStream* stream = input->streams[index];
        // Some containers store no duration per stream; the whole file's length then stands in.
        const double streamSeconds = stream->duration != AV_NOPTS_VALUE
                                         ? double(stream->duration) * av_q2d(stream->time_base)
                                         : double(input->duration) / AV_TIME_BASE;
        const QString codec = QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id));
        // Only the first stream of each kind is reported.
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && !facts.hasAudio) {
            facts.hasAudio = true;
            facts.audioCodec = codec;
            facts.sampleRate = stream->codecpar->sample_rate;
            facts.channels = stream->codecpar->ch_layout.nb_channels;
            facts.audioSeconds = streamSeconds;
        } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !facts.hasVideo) {
            facts.hasVideo = true;
            facts.videoCodec = codec;
            facts.videoSeconds = streamSeconds;
            const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
            if (matrix)
                facts.rotationDegrees = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
        }
    }
    avformat_close_input(&input);
    return facts;
}

} // namespace qm::test
