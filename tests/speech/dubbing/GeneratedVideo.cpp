// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratedVideo.h"

#include "platform/media/LibavHandles.h"
#include "platform/media/WAVFile.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

namespace qm::test {

namespace {

// Synthesises sine tones as mono float samples and encodes them, or samples handed in, into short
// media files with libav. The tone writers share one generator and one sample rate. The video
// writer opens both encoders, adds a stream for each, writes the header, feeds pictures and sound
// in step, drains the encoders and ends with the trailer, an order the MP4 muxer depends on. A
// separate reader reports the lengths of a file's audio streams.
constexpr int audioRate = 22050;

void check(int result, const char* step)
{
    // Only negative results are failures: avformat_write_header, for one, may return a positive
    // value on success.
    if (result < 0)
        throw std::runtime_error(std::string(step) + ": " + libavText(result).toStdString());
}

std::vector<float> toneSamples(double seconds, const std::vector<Tone>& tones, int rate)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate), 0.0f);
    for (const Tone& tone : tones) {
        // The bounds become sample indices: 0.5 to 1 s covers 11025 up to but not including 22050.
        // A tone running past the end is cut there, and where two overlap the later one in the
        // list replaces the earlier.
        for (auto i = static_cast<std::size_t>(tone.start * rate);
             i < static_cast<std::size_t>(tone.end * rate) && i < samples.size(); ++i)
            samples[i] = 0.4f * static_cast<float>(std::sin(2 * std::numbers::pi * tone.hertz * double(i) / rate));
    }
    return samples;
}

void send(AVFormatContext* out, AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    check(avcodec_send_frame(codec, frame), "send");
    LibavPacket packet(av_packet_alloc());
    // One frame may yield no packet yet or several, so the encoder is emptied after each. A null
    // frame starts draining and brings out what it still holds.
    while (avcodec_receive_packet(codec, packet.get()) == 0) {
        // The stream's time base is read here, after the header was written, because the muxer may
        // have replaced the requested one: at 1/10240, picture 3 in tenths becomes 3072.
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        check(av_interleaved_write_frame(out, packet.get()), "write");
    }
}

LibavCodec openEncoder(AVCodecID id, const std::function<void(AVCodecContext*)>& configure)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        throw std::runtime_error("no encoder");
    LibavCodec context(avcodec_alloc_context3(codec));
    configure(context.get());
    // MP4 keeps the codec setup in its header, so the flag must be set before the encoder is
    // opened.
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(context.get(), codec, nullptr), "open encoder");
    return context;
}

} // namespace

void writeToneWav(const QString& path, double seconds, const std::vector<Tone>& tones)
{
    writeWAVFile(path, toneSamples(seconds, tones, audioRate), audioRate);
}

void writeToneVideo(const QString& path, double seconds, const std::vector<Tone>& tones)
{
    writeVideo(path, toneSamples(seconds, tones, audioRate));
}

void writeVideo(const QString& path, const std::vector<float>& samples)
{
    const double seconds = double(samples.size()) / audioRate;
    const QByteArray name = QFile::encodeName(path);
    AVFormatContext* out = nullptr;
    check(avformat_alloc_output_context2(&out, nullptr, "mp4", name.constData()), "output");
    // Also cleans up after a throw that comes before the file is opened, since avio_closep accepts
    // a null context.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> owner(out, [](AVFormatContext* c) {
        avio_closep(&c->pb);
        avformat_free_context(c);
    });
    constexpr int fps = 10;
    LibavCodec video = openEncoder(AV_CODEC_ID_MPEG4, [](AVCodecContext* c) {
        c->width = 160;
        c->height = 120;
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->time_base = AVRational{1, fps};
        c->framerate = AVRational{fps, 1};
        c->gop_size = 10;
    });
    LibavCodec audio = openEncoder(AV_CODEC_ID_AAC, [](AVCodecContext* c) {
        c->sample_rate = audioRate;
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&c->ch_layout, 1);
        c->bit_rate = 64000;
        c->time_base = AVRational{1, audioRate};
    });
    AVStream* videoStream = avformat_new_stream(out, nullptr);
    check(avcodec_parameters_from_context(videoStream->codecpar, video.get()), "video parameters");
    videoStream->time_base = video->time_base;
    AVStream* audioStream = avformat_new_stream(out, nullptr);
    check(avcodec_parameters_from_context(audioStream->codecpar, audio.get()), "audio parameters");
    audioStream->time_base = audio->time_base;
    check(avio_open(&out->pb, name.constData(), AVIO_FLAG_WRITE), "open");
    check(avformat_write_header(out, nullptr), "header");

    const int frameSize = audio->frame_size;
    std::size_t nextSample = 0;
    const int frames = static_cast<int>(seconds * fps);
    for (int f = 0; f < frames; ++f) {
        LibavFrame picture(av_frame_alloc());
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = 160;
        picture->height = 120;
        check(av_frame_get_buffer(picture.get(), 0), "picture");
        // Luma starts at 80 and rises by one a picture; 128 in both chroma planes means no colour.
        // Chroma has half the rows in 4:2:0, hence 60.
        for (int plane = 0; plane < 3; ++plane)
            std::memset(picture->data[plane], plane == 0 ? 80 + f : 128,
                        static_cast<std::size_t>(picture->linesize[plane] * (plane == 0 ? 120 : 60)));
        picture->pts = f;
        send(out, video.get(), videoStream, picture.get());
        // The audio up to the end of this picture.
        const auto until = static_cast<std::size_t>(double(f + 1) / fps * audioRate);
        // Chunks are encoder frames, so sound may run slightly ahead: with 1024 samples a frame,
        // picture 0 needs 2205 samples and takes three chunks, 3072; picture 1 needs 4410 and
        // takes two more.
        while (nextSample < samples.size() && nextSample < until) {
            LibavFrame sound(av_frame_alloc());
            const int count = static_cast<int>(std::min<std::size_t>(std::size_t(frameSize), samples.size() - nextSample));
            sound->nb_samples = count;
            sound->format = AV_SAMPLE_FMT_FLTP;
            sound->sample_rate = audioRate;
            check(av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout), "layout");
            check(av_frame_get_buffer(sound.get(), 0), "sound");
            std::memcpy(sound->data[0], samples.data() + nextSample, std::size_t(count) * sizeof(float));
            sound->pts = static_cast<int64_t>(nextSample);
            send(out, audio.get(), audioStream, sound.get());
            nextSample += std::size_t(count);
        }
    }
    // Both encoders must be drained before the trailer, which completes the file's index.
    send(out, video.get(), videoStream, nullptr);
    send(out, audio.get(), audioStream, nullptr);
    check(av_write_trailer(out), "trailer");
}

std::vector<double> audioStreamSeconds(const QString& path)
{
    const LibavInput input = openLibavInput(path);
    std::vector<double> lengths;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            lengths.push_back(libavStreamSeconds(input.get(), stream));
    }
    // The lengths are in stream order, and the list is empty for a file without audio.
    return lengths;
}

} // namespace qm::test
