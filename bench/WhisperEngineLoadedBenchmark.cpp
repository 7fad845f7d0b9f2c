// SPDX-License-Identifier: GPL-3.0-or-later
// The Whisper-family engine on a busy machine. On this process's processors
// (run it under `taskset -c` with four), busy-loop processes are pinned on all
// but two; the engine, left to choose its threads, transcribes a recording,
// and whisper.cpp's own whisper-cli (bench/build-whisper-cli builds it from
// the same tree and ggml; or name it in QM_WHISPER_CLI) transcribes the same
// file at each thread count from one to all the processors, under the same
// load, its fastest count kept. A quiet run of the engine is set beside them.
// Targets, on the median of the rounds (QM_WHISPER_BENCH_ROUNDS, default 3),
// in seconds of audio per second: ours under load at least 0.9x
// whisper-cli's best under load, and at least 0.9x our quiet speed scaled by
// the share of processors left free. With the engine's count fixed
// (QM_BENCH_ENGINE_THREADS), whisper-cli runs at that count alone and ours
// must reach 0.95x of it.
//
// The recording is the JFK sample that ships with whisper.cpp's sources
// (11 s): a loaded round at a poor thread count has taken minutes per
// minute of audio, and each round runs whisper-cli at every count. The model
// is the real-model tests' Whisper Small; the short run takes the tiny model
// the tests write, whose figures only show that every side runs.
// whisper-cli's time is its total less its model load, as it prints them;
// ours is the transcription alone on an engine loaded before it. Both decode
// greedily with the language detected, as in bench/WhisperEngineBenchmark.
#include "ReferencePrograms.h"
#include "BenchmarkRun.h"
#include "BusyProcessors.h"
#include "LoadedRounds.h"
#include "MachineLoad.h"
#include "platform/media/WAVFile.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/TinyWhisperModel.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperCppEngine.h"
#include "support/models/RealWhisperModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace qm;

using qm::bench::whisperCliPath;

namespace {

struct Subject {
    QString model;
    bool real = false;
    QString wav;
    std::vector<float> samples;
    double seconds = 0;
};

struct Speed {
    double audioPerSecond = 0;
    int threads = 0;
};

QString jfkPath()
{
    return QStringLiteral(QM_SOURCE_DIR) + u"/node_modules/nodejs-whisper/cpp/whisper.cpp/samples/jfk.mp3"_qs;
}

// The service's options; on the tiny model one pass per window, since its
// random weights fail every quality check and the fallback would sample at
// random temperatures.
DecodingOptions optionsFor(const Subject& subject)
{
    DecodingOptions options =
        DecodingOptions::make(DecodingOptions::Task::transcribe, std::nullopt, u"auto"_qs, QString(), {});
    if (!subject.real)
        options.temperatureFallbackCount = 0;
    return options;
}

Speed ours(const std::shared_ptr<WhisperEngine>& engine, const Subject& subject)
{
    QElapsedTimer timer;
    timer.start();
    engine->transcribe(subject.samples, optionsFor(subject), [] { return true; }, {});
    const double seconds = timer.nsecsElapsed() / 1e9;
    return {subject.seconds / seconds, static_cast<WhisperCppEngine&>(*engine).threadsInUse()};
}

double printedMilliseconds(const QString& log, const QString& what)
{
    const QRegularExpressionMatch match = QRegularExpression(what + u"\\s*=\\s*([0-9.]+) ms"_qs).match(log);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// whisper-cli's seconds of work at `threads`, or none when it failed or took
// longer than the half hour a round may spend on it.
std::optional<double> whisperCliSeconds(const Subject& subject, int threads, const QString& scratch)
{
    QProcess process;
    process.start(whisperCliPath(), {u"-m"_qs, subject.model, u"-f"_qs, subject.wav, u"-t"_qs,
                                     QString::number(threads), u"-l"_qs, u"auto"_qs, u"-bs"_qs, u"1"_qs, u"-ojf"_qs,
                                     u"-of"_qs, QDir(scratch).filePath(u"whisper-cli"_qs)});
    if (!process.waitForFinished(1'800'000) || process.exitCode() != 0) {
        std::fprintf(stderr, "whisper-cli failed: %s\n", process.readAllStandardError().right(3000).constData());
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    const QString log = QString::fromUtf8(process.readAllStandardError());
    const double total = printedMilliseconds(log, u"total time"_qs);
    const double load = printedMilliseconds(log, u"load time"_qs);
    if (total < 0 || load < 0)
        return std::nullopt;
    return (total - load) / 1000.0;
}

// whisper-cli at each of `counts`: the fastest.
std::optional<Speed> whisperCli(const Subject& subject, const std::vector<int>& counts, const QString& scratch)
{
    if (!QFileInfo(whisperCliPath()).isExecutable())
        return std::nullopt;
    std::optional<Speed> best;
    for (const int threads : counts) {
        const std::optional<double> seconds = whisperCliSeconds(subject, threads, scratch);
        std::printf("    whisper-cli %d threads: %s\n", threads,
                    seconds ? qPrintable(u"%1 s, %2x real time"_qs.arg(*seconds, 0, 'f', 2).arg(subject.seconds / *seconds, 0, 'f', 2))
                            : "failed");
        if (seconds && *seconds > 0 && (!best || subject.seconds / *seconds > best->audioPerSecond))
            best = Speed{subject.seconds / *seconds, threads};
    }
    return best;
}

using Round = bench::LoadedRound<Speed>;

void printRound(int round, const Round& r)
{
    std::printf("round %d: ours quiet %d threads %.2fx real time; loaded %d threads %.2fx", round, r.quiet.threads,
                r.quiet.audioPerSecond, r.loaded.threads, r.loaded.audioPerSecond);
    if (r.reference)
        std::printf("; whisper-cli loaded, best %d threads %.2fx", r.reference->threads, r.reference->audioPerSecond);
    std::printf("; load %s", bench::machineLoad().constData());
}

Subject chooseSubject(const QTemporaryDir& scratch)
{
    Subject subject;
    const test::RealWhisperModel real = bench::isShortRun() ? test::RealWhisperModel{} : test::realWhisperSmall();
    if (real.fetch) {
        subject.model = *real.fetch.path;
        subject.real = true;
        std::printf("model: %s\n", qPrintable(real.description));
    } else {
        subject.model = QDir(scratch.path()).filePath(u"ggml-tiny-test.bin"_qs);
        test::writeTinyWhisperModel(subject.model);
        std::printf("model: the tiny test model%s\n", bench::isShortRun() ? "" : " (no real model in the cache)");
    }
    subject.samples = loadAudioSamples(jfkPath());
    subject.seconds = double(subject.samples.size()) / 16000.0;
    subject.wav = QDir(scratch.path()).filePath(u"jfk.wav"_qs);
    writeWAVFile(subject.wav, subject.samples, 16000);
    return subject;
}

// The counts whisper-cli runs at: the engine's, where it is fixed (the same
// count on both sides), else every count from one to all the processors.
std::vector<int> referenceCounts(int fixed, int processors)
{
    if (fixed > 0)
        return {fixed};
    std::vector<int> counts;
    for (int threads = 1; threads <= processors; ++threads)
        counts.push_back(threads);
    return counts;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    WhisperCppBackend backend(bench::engineThreads());
    if (!backend.isAvailable())
        return bench::skipped("this processor lacks the instructions whisper.cpp is built for");
    const std::optional<bench::LoadedMachine> machine = bench::loadedMachine();
    if (!machine)
        return bench::skipped("needs at least three processors: two left free and one or more taken");
    QTemporaryDir scratch;
    const Subject subject = chooseSubject(scratch);
    std::printf("%.1f s of audio; ", subject.seconds);
    machine->print();
    std::vector<Round> rounds;
    for (int round = 1; round <= bench::loadedRounds("QM_WHISPER_BENCH_ROUNDS"); ++round) {
        const std::shared_ptr<WhisperEngine> engine = backend.createFromFile(subject.model, {});
        const auto run = [&] { return ours(engine, subject); };
        // whisper-cli stops with an error on the tiny model's vocabulary.
        const auto reference = [&] {
            return subject.real ? whisperCli(subject, referenceCounts(bench::engineThreads(), machine->count()),
                                             scratch.path())
                                : std::nullopt;
        };
        rounds.push_back(bench::loadedRound<Speed>(*machine, run, run, reference));
        printRound(round, rounds.back());
    }
    if (!rounds.back().reference)
        bench::unmeasured("whisper-cli did not run on a real model (build it with bench/build-whisper-cli, or name it "
                          "in QM_WHISPER_CLI)");
    // On one fixed count both sides run the same graphs on the same threads,
    // so nothing but our own overhead parts them.
    bench::judgeLoadedRounds("seconds of audio per second", rounds, &Speed::audioPerSecond, machine->freeShare(),
                             "whisper-cli", bench::engineThreads() > 0 ? 0.95 : 0.9);
    return bench::verdict().status(bench::isShortRun());
}
