// SPDX-License-Identifier: GPL-3.0-or-later
// The sample loading of speaker detection: a 30-minute 48 kHz stereo WAV read
// as 16 kHz mono 32-bit float samples, measured against the sox program
// converting the same file to the same format in the same run (target: at
// most 1.5 times its time). The loader's own counter reports the peak memory
// it held beyond its result (target: under 16 MiB).
#include "BenchmarkMain.h"
#include "BenchmarkTiming.h"
#include "InstalledProgram.h"
#include "speech/diarization/AudioSampleLoader.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/resource.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int sourceRate = 48000;
const int sourceSeconds = qm::bench::sized(30 * 60, 60);

// A two-tone stereo WAV written in pieces; made once per process.
const QString& sourceFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("half-hour.wav"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        const quint32 frames = quint32(sourceRate) * sourceSeconds;
        const quint32 dataBytes = frames * 4;
        QByteArray header("RIFF");
        auto put32 = [&](quint32 value) {
            char raw[4];
            qToLittleEndian(value, raw);
            header.append(raw, 4);
        };
        auto put16 = [&](quint16 value) {
            char raw[2];
            qToLittleEndian(value, raw);
            header.append(raw, 2);
        };
        put32(36 + dataBytes);
        header.append("WAVEfmt ");
        put32(16);
        put16(1);
        put16(2);
        put32(sourceRate);
        put32(sourceRate * 4);
        put16(4);
        put16(16);
        header.append("data");
        put32(dataBytes);
        out.write(header);
        QByteArray piece(sourceRate * 4, Qt::Uninitialized);
        for (quint32 second = 0; second < quint32(sourceSeconds); ++second) {
            auto* samples = reinterpret_cast<qint16*>(piece.data());
            for (int i = 0; i < sourceRate; ++i) {
                const double t = double(second) + double(i) / sourceRate;
                samples[2 * i] = qint16(8000 * std::sin(2 * std::numbers::pi * 220 * t));
                samples[2 * i + 1] = qint16(8000 * std::sin(2 * std::numbers::pi * 330 * t));
            }
            out.write(piece);
        }
        return file;
    }();
    return path;
}

// What the cases measured, for the verdict: mean seconds of a run, and the
// memory the loader held beyond its result.
double loadSeconds = 0;
double soxSeconds = 0;
double beyondResultMiB = 0;

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_LoadAudioSamples(benchmark::State& state)
{
    const QString source = sourceFile();
    const long before = peakResidentKiB();
    size_t count = 0;
    loadSeconds = qm::bench::timeIterations(state, 0, [&] {
        const auto samples = qm::loadAudioSamples(source);
        count = samples.size();
        benchmark::DoNotOptimize(samples.data());
    });
    const double resultMiB = double(count) * sizeof(float) / (1 << 20);
    const double grownMiB = double(peakResidentKiB() - before) / 1024;
    beyondResultMiB = grownMiB - resultMiB;
    state.counters["samples"] = double(count);
    state.counters["beyondResultMiB"] = beyondResultMiB;
}
// First, so the peak it reads is its own.
BENCHMARK(BM_LoadAudioSamples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));

void BM_SoxProgram(benchmark::State& state)
{
    const QString program = qm::bench::installedProgram(state, QStringLiteral("sox"));
    if (program.isEmpty())
        return;
    const QString output = sourceFile() + QStringLiteral(".f32");
    soxSeconds = qm::bench::timeIterations(state, 0, [&] {
        QProcess sox;
        sox.start(program, {sourceFile(), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                            QStringLiteral("1"), QStringLiteral("-e"), QStringLiteral("floating-point"),
                            QStringLiteral("-b"), QStringLiteral("32"), QStringLiteral("-t"), QStringLiteral("raw"),
                            output});
        sox.waitForFinished(-1);
    });
    QFile::remove(output);
}
BENCHMARK(BM_SoxProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(3));

} // namespace

int main(int argc, char** argv)
{
    return qm::bench::runBenchmarks(argc, argv, {}, [] {
        const bool fast = qm::bench::ratioAtMost("loadAudioSamples / sox", loadSeconds, soxSeconds, 1.5);
        std::printf("held beyond the result %.1f MiB (target: under 16 MiB)\n", beyondResultMiB);
        return qm::bench::verdict().require(beyondResultMiB < 16, "under 16 MiB beyond the result") && fast;
    });
}
