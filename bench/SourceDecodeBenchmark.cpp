// SPDX-License-Identifier: GPL-3.0-or-later
// A tracked source's audio decoded to 16 kHz mono float samples: a 10-minute
// 44.1 kHz stereo WAV through `decodeSamples`, against one direct FFmpeg
// decode and resample of the same file in the same run (target: at most 1.2
// times its time). The peak memory the decode adds is reported beside the
// size of its output (target: within 10 MB of it).
#include "BenchmarkMain.h"
#include "BenchmarkTiming.h"
#include "services/MediaFixtures.h"
#include "services/sources/SourceSamples.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

constexpr double sourceSeconds = 10 * 60;

// What the cases measured, for the verdict: mean seconds of a run, and the
// decode's output and the peak it added, in megabytes.
double decodeSeconds = 0;
double directSeconds = 0;
double outputMB = 0;
double peakAddedMB = -1;

const QString& sourceFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("ten-minutes.wav"));
        qm::test::writeMediaFixture(file, "wav", std::nullopt, qm::test::AudioFixture{"pcm_s16le", 44100, 2},
                                    sourceSeconds);
        return file;
    }();
    return path;
}

// The process's peak resident size so far, in bytes.
double peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024;
    return 0;
}

// The same work done straight with the libraries: every frame decoded and
// resampled to 16 kHz mono float, the resampler flushed at the end.
std::vector<float> decodeDirectly(const QByteArray& path)
{
    AVFormatContext* input = nullptr;
    avformat_open_input(&input, path.constData(), nullptr, nullptr);
    avformat_find_stream_info(input, nullptr);
    const AVStream* stream = input->streams[0];
    AVCodecContext* codec = avcodec_alloc_context3(avcodec_find_decoder(stream->codecpar->codec_id));
    avcodec_parameters_to_context(codec, stream->codecpar);
    avcodec_open2(codec, nullptr, nullptr);
    SwrContext* resampler = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    swr_alloc_set_opts2(&resampler, &mono, AV_SAMPLE_FMT_FLT, 16000, &codec->ch_layout, codec->sample_fmt,
                        codec->sample_rate, 0, nullptr);
    swr_init(resampler);
    std::vector<float> samples;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto convert = [&](const uint8_t** data, int count) {
        const int room = swr_get_out_samples(resampler, count);
        const size_t start = samples.size();
        samples.resize(start + size_t(std::max(room, 0)));
        auto* out = reinterpret_cast<uint8_t*>(samples.data() + start);
        const int made = swr_convert(resampler, &out, room, data, count);
        samples.resize(start + size_t(std::max(made, 0)));
    };
    while (av_read_frame(input, packet) >= 0) {
        avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
        while (avcodec_receive_frame(codec, frame) >= 0)
            convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    }
    convert(nullptr, 0);
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    avcodec_free_context(&codec);
    avformat_close_input(&input);
    return samples;
}

void BM_DecodeSamples(benchmark::State& state)
{
    const QString source = sourceFile();
    const double before = peakResidentBytes();
    size_t count = 0;
    decodeSeconds = qm::bench::timeIterations(state, 0, [&] { count = qm::decodeSamples(source, {}).size(); });
    outputMB = double(count * sizeof(float)) / 1e6;
    peakAddedMB = (peakResidentBytes() - before) / 1e6;
    state.counters["output_MB"] = outputMB;
    state.counters["peak_added_MB"] = peakAddedMB;
}
// Measured first, so that the peak it raises is its own.
BENCHMARK(BM_DecodeSamples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));

void BM_DirectDecodeAndResample(benchmark::State& state)
{
    const QByteArray source = QFile::encodeName(sourceFile());
    size_t count = 0;
    directSeconds = qm::bench::timeIterations(state, 0, [&] { count = decodeDirectly(source).size(); });
    state.counters["output_MB"] = double(count * sizeof(float)) / 1e6;
}
BENCHMARK(BM_DirectDecodeAndResample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));

} // namespace

int main(int argc, char** argv)
{
    return qm::bench::runBenchmarks(argc, argv, {}, [] {
        const bool fast = qm::bench::ratioAtMost("decodeSamples / direct decode", decodeSeconds, directSeconds, 1.2);
        if (peakAddedMB < 0) {
            qm::bench::unmeasured("the decode's peak memory was not read");
            return fast;
        }
        std::printf("peak added %.1f MB for %.1f MB of samples (target: within 10 MB of them)\n", peakAddedMB,
                    outputMB);
        return qm::bench::verdict().require(peakAddedMB <= outputMB + 10, "peak within 10 MB of the output") && fast;
    });
}
