// SPDX-License-Identifier: GPL-3.0-or-later
// The audio preparation of a long file for the speech engines: a 60-minute
// 44.1 kHz stereo MP3 made into 16 kHz mono float samples. Each case reports
// the peak resident memory it adds above what the process held before it
// ("grown_MiB"):
// - BM_WholeFileAsSamples: the whole file returned as one list of samples
//   (what the GigaAM, Nemotron and speaker runs still take);
// - BM_FileInWhisperStretches: the same decoding handed to the Whisper
//   engine's stretch buffer, which keeps one five-minute stretch and its
//   lookahead (the decoding of each stretch left out);
// - BM_FfmpegProgram: the ffmpeg program writing the same samples to a pipe,
//   its own peak, when that program is installed.
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/whisper/WhisperAudioStretch.h"
#include "speech/whisper/WhisperCppStretchRun.h"
#include "services/MediaFixtures.h"
#include "BenchmarkProcess.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

constexpr double sourceSeconds = 60 * 60;
constexpr std::int64_t stretchFrames = 5 * 60 * 100;

// The source is made once, on first use, and removed with the process's folder.
const QString& sourceFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("hour.mp3"));
        qm::test::writeMediaFixture(file, "mp3", std::nullopt, qm::test::AudioFixture{"libmp3lame", 44100, 2},
                                    sourceSeconds);
        return file;
    }();
    return path;
}

// Runs `work` and reports the peak it added above the resident memory before it.
template <typename Work>
void measurePeak(benchmark::State& state, Work work)
{
    sourceFile();
    const long before = qm::bench::statusKiB("VmRSS:");
    qm::bench::resetPeakResident();
    for (auto _ : state)
        work();
    state.counters["grown_MiB"] = double(qm::bench::statusKiB("VmHWM:") - before) / 1024.0;
}

void BM_WholeFileAsSamples(benchmark::State& state)
{
    measurePeak(state, [] { benchmark::DoNotOptimize(qm::loadAudioSamples(sourceFile()).size()); });
}
BENCHMARK(BM_WholeFileAsSamples)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FileInWhisperStretches(benchmark::State& state)
{
    measurePeak(state, [] {
        std::int64_t used = 0;
        qm::WhisperAudioStretch stretch(std::size_t(qm::WhisperCppStretchRun::heldSamples(stretchFrames)),
                                        [&](qm::WhisperAudioStretch& held) {
                                            used += stretchFrames * qm::WhisperCppStretchRun::samplesPerFrame;
                                            held.dropBefore(used);
                                        });
        qm::streamAudioSamples(sourceFile(), stretch, {});
        benchmark::DoNotOptimize(stretch.samples().size());
    });
}
BENCHMARK(BM_FileInWhisperStretches)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FfmpegProgram(benchmark::State& state)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (program.isEmpty()) {
        state.SkipWithError("the ffmpeg program is not installed");
        return;
    }
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.setStandardOutputFile(QProcess::nullDevice());
        ffmpeg.start(program, {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                               QStringLiteral("-i"), sourceFile(), QStringLiteral("-ar"), QStringLiteral("16000"),
                               QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-f"),
                               QStringLiteral("f32le"), QStringLiteral("-")});
        ffmpeg.waitForFinished(-1);
    }
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    state.counters["peak_MiB"] = double(children.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_FfmpegProgram)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
