// SPDX-License-Identifier: GPL-3.0-or-later
// The conversion step of media preparation: a 60-minute 48 kHz stereo FLAC
// decoded into 16 kHz mono 16-bit WAV in process. It is measured against the
// ffmpeg program doing the same ("-ar 16000 -ac 1 -f wav") when that program is
// installed (target: at most 1.2 times its time), else against a plain decode
// loop of the same file with nothing resampled or written (target: at most 1.5 times).
#include "BenchmarkMain.h"
#include "BenchmarkTiming.h"
#include "InstalledProgram.h"
#include "platform/process/ChildProcessRunner.h"
#include "services/media/internal/LibavMedia.h"
#include "services/MediaFixtures.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

const double sourceSeconds = qm::bench::sized(60.0 * 60, 60.0);

// The mean seconds of one run of each case, for the verdict.
double convertSeconds = 0;
double plainSeconds = 0;
double ffmpegSeconds = 0;

// The source is made once, on first use, and removed with the process's folder.
const QString& sourceFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("hour.flac"));
        qm::test::writeMediaFixture(file, "flac", std::nullopt, qm::test::AudioFixture{"flac", 48000, 2}, sourceSeconds);
        return file;
    }();
    return path;
}

QString outputFile()
{
    return sourceFile() + QStringLiteral(".wav");
}

void BM_ConvertToSpeechWav(benchmark::State& state)
{
    const QString source = sourceFile();
    convertSeconds = qm::bench::timeIterations(state, 0, [&] {
        qm::internal::decodeToWav(source, outputFile(), {16000, 1}, std::nullopt, {});
    });
    QFile::remove(outputFile());
}
BENCHMARK(BM_ConvertToSpeechWav)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));

// Decodes every frame and drops it: the least any conversion has to do.
void BM_PlainDecodeLoop(benchmark::State& state)
{
    const QByteArray source = QFile::encodeName(sourceFile());
    plainSeconds = qm::bench::timeIterations(state, 0, [&] {
        AVFormatContext* input = nullptr;
        avformat_open_input(&input, source.constData(), nullptr, nullptr);
        avformat_find_stream_info(input, nullptr);
        const AVStream* stream = input->streams[0];
        AVCodecContext* decoder = avcodec_alloc_context3(avcodec_find_decoder(stream->codecpar->codec_id));
        avcodec_parameters_to_context(decoder, stream->codecpar);
        avcodec_open2(decoder, decoder->codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        while (av_read_frame(input, packet) >= 0) {
            avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
            while (avcodec_receive_frame(decoder, frame) >= 0)
                benchmark::DoNotOptimize(frame->nb_samples);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&input);
    });
}
BENCHMARK(BM_PlainDecodeLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));

void BM_FfmpegProgram(benchmark::State& state)
{
    const QString program = qm::bench::installedProgram(state, QStringLiteral("ffmpeg"));
    if (program.isEmpty())
        return;
    ffmpegSeconds = qm::bench::timeIterations(state, 0, [&] {
        const QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                                    QStringLiteral("-y"),       QStringLiteral("-i"),        sourceFile(),
                                    QStringLiteral("-ar"),      QStringLiteral("16000"),     QStringLiteral("-ac"),
                                    QStringLiteral("1"),        QStringLiteral("-f"),        QStringLiteral("wav"),
                                    outputFile()};
        qm::ChildProcessRunner::create(program, arguments)->run();
    });
    QFile::remove(outputFile());
}
BENCHMARK(BM_FfmpegProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));

} // namespace

int main(int argc, char** argv)
{
    return qm::bench::runBenchmarks(argc, argv, {}, [] {
        if (ffmpegSeconds > 0)
            return qm::bench::ratioAtMost("conversion / ffmpeg", convertSeconds, ffmpegSeconds, 1.2);
        return qm::bench::ratioAtMost("conversion / plain decode loop", convertSeconds, plainSeconds, 1.5);
    });
}
