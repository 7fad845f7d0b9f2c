// SPDX-License-Identifier: GPL-3.0-or-later
// The Whisper-family engine against a direct whisper_full call: the same
// model, the same audio (the JFK sample that ships with whisper.cpp's
// sources, decoded to 16 kHz mono once) and the same decoding parameters, in
// the same run, alternating so both see the same machine. The counters give
// the seconds per transcription of each and "ratio" = ours / direct (target:
// at most 1.1).
//
// The model is the real-model tests' Whisper Small (whisper.cpp's
// ggml-small-q5_1.bin from QM_WHISPER_MODEL_DIR or the hub, or OpenAI's
// published weights converted into the model cache); when neither can be had
// the tiny model the tests write is used, and the benchmark's label says so
// (its figures then measure the engine's own overhead on a model whose
// decoding takes almost no time).
//
// BM_WhisperEngineAgainstWhisperCli sets our engine beside whisper.cpp's own
// program (bench/build-whisper-cli builds it from the same tree and ggml; or
// name it with QM_WHISPER_CLI) and, where bench/faster-whisper-reference has
// made its environment, faster-whisper (CTranslate2, int8), on the same file
// and threads: the LibriVox recordings joined with pauses and read over until
// they last five minutes (QM_WHISPER_BENCH_SECONDS names another length).
// Rounds alternate (QM_WHISPER_BENCH_ROUNDS, default 3; ours goes first in
// odd rounds, whisper-cli in even ones; faster-whisper ends the first
// QM_WHISPER_BENCH_FASTER_WHISPER_ROUNDS of them, every one unless set),
// every side on the same four processors (the benchmark pins itself to four
// of those it may use, or to those `taskset -c` gave it, and the programs it
// starts inherit them). Counters: the best and median real-time factor
// (processing seconds per audio second) and the word error rate of each, our
// ratio to whisper-cli's (target: at most 1.05, with the same word error rate
// within half a point), and the peak resident memory of each, every side's
// own: ours is this process's high-water mark from its engine's load on,
// whisper-cli's and faster-whisper's their own processes' after they started.
// Each round also prints each side's processor time (every thread's, per
// audio second; a program's includes its model's load), which a shared
// machine disturbs less than wall time, and "processor_ratio_median" is ours
// to whisper-cli's.
// whisper-cli's time is its own total minus its model load, as it prints them;
// faster-whisper's its transcription alone, as its script prints it; ours is
// the transcription of the file on a loaded engine, the road the transcription
// service takes. All decode greedily (whisper-cli's "-bs 1", faster-whisper's
// beam_size=1) with the language detected and the service's temperature
// fallback, and whisper-cli decodes with timestamp tokens and word times as
// the service asks of the engine ("-ojf" turns its word times on).
// QM_REAL_WHISPER_SMALL=q5_1 runs the quantized Whisper Small
// (support/models/RealWhisperModel.h); faster-whisper keeps its int8 model.
//
// BM_WhisperFirstTranscriptionAfterLoad sets the first transcription on a
// freshly loaded engine beside the next one, on the q5_1 Whisper Small
// whatever QM_REAL_WHISPER_SMALL says (target: at most 1.1), with each
// round's load time.
#include "ReferencePrograms.h"
#include "BenchmarkMain.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/AudioStretch.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/TinyWhisperModel.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperCppParameters.h"
#include "speech/whisper/WhisperCppStretchRun.h"
#include "speech/whisper/WhisperEngine.h"
#include "platform/PhysicalCores.h"
#include "platform/media/WAVFile.h"
#include "support/models/RealWhisperModel.h"
#include "support/speech/LibriVox.h"
#include "support/speech/WordErrorRate.h"
#include "BenchmarkProcess.h"
#include "MachineLoad.h"
#include "PinnedProcessors.h"
#include "ProcessorTime.h"
#include "TranscriptionSide.h"
#include "WhisperReferenceRuns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <whisper.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <memory>
#include <optional>
#include <vector>

using qm::bench::whisperCliPath;
using qm::bench::FasterWhisper;
using qm::bench::ReferenceRun;
using qm::bench::TranscriptionSide;
using qm::bench::processorSeconds;
using qm::bench::fasterWhisper;
using qm::bench::runFasterWhisper;
using qm::bench::runWhisperCli;

namespace {

constexpr int threads = 4;

QString jfkPath()
{
    return QStringLiteral(QM_SOURCE_DIR) + u"/node_modules/nodejs-whisper/cpp/whisper.cpp/samples/jfk.mp3"_qs;
}

struct BenchmarkModel {
    QString path;
    bool real = false;
};

BenchmarkModel chooseModel(const QTemporaryDir& scratch)
{
    // The short run stays on the tiny model: the real one is the full run's.
    const qm::test::RealWhisperModel real = qm::bench::isShortRun() ? qm::test::RealWhisperModel{} : qm::test::realWhisperSmall();
    if (real.fetch)
        return {*real.fetch.path, true};
    const QString tiny = QDir(scratch.path()).filePath(u"ggml-tiny-test.bin"_qs);
    qm::test::writeTinyWhisperModel(tiny);
    return {tiny, false};
}

// The service's options; on the tiny model one pass per window, since its
// random weights fail every quality check and the fallback schedule would
// make each run sample at random temperatures (times no longer comparable).
qm::DecodingOptions optionsFor(const BenchmarkModel& model)
{
    qm::DecodingOptions options = qm::DecodingOptions::make(qm::DecodingOptions::Task::transcribe, std::nullopt,
                                                            u"auto"_qs, QString(), {});
    if (!model.real)
        options.temperatureFallbackCount = 0;
    return options;
}

// What the cases measured, for the verdict (the last call of a case wins):
// seconds of a transcription, ours and the direct call's; ours against
// whisper-cli's median real-time factor, and ours' word error rate less
// whisper-cli's; the sixty minutes' peak; the first transcription after a
// load against a warm one. Zero or below is not measured.
double directOurs = 0;
double directBare = 0;
double cliRatio = 0;
double cliErrorGap = 0;
double sixtyMinutesPeakMiB = 0;
double firstAfterLoadRatio = 0;

using qm::bench::secondsOf;

void BM_WhisperEngineAgainstDirectCall(benchmark::State& state)
{
    qm::WhisperCppBackend backend(threads);
    if (!backend.isAvailable()) {
        qm::bench::skip(state, "this processor lacks the instructions whisper.cpp is built for");
        return;
    }
    QTemporaryDir scratch;
    const BenchmarkModel model = chooseModel(scratch);
    const std::vector<float> samples = qm::loadAudioSamples(jfkPath());
    const qm::DecodingOptions options = optionsFor(model);

    const std::shared_ptr<qm::WhisperEngine> engine = backend.createFromFile(model.path, {});
    whisper_context_params contextParams = whisper_context_default_params();
    contextParams.use_gpu = false;
    whisper_context* direct = whisper_init_from_file_with_params(model.path.toUtf8().constData(), contextParams);
    if (!direct) {
        state.SkipWithError("whisper.cpp could not load the model");
        return;
    }

    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        const double a = secondsOf([&] { benchmark::DoNotOptimize(engine->transcribe(samples, options, [] { return true; }, {})); });
        const double b = secondsOf([&] {
            qm::WhisperCppParameters parameters(options, threads);
            benchmark::DoNotOptimize(
                whisper_full(direct, parameters.params(), samples.data(), static_cast<int>(samples.size())));
        });
        ours += a;
        bare += b;
        state.SetIterationTime(a + b);
    }
    whisper_free(direct);
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_s"] = ours / runs;
    state.counters["direct_s"] = bare / runs;
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
    directOurs = ours / runs;
    directBare = bare / runs;
    state.SetLabel(model.real ? "real model ggml-small-q5_1.bin"
                              : "no real model (QM_WHISPER_MODEL_DIR unset): the tiny test model");
}
BENCHMARK(BM_WhisperEngineAgainstDirectCall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(qm::bench::sized(5.0, 0.1));

struct SpokenFile {
    QString path; // 16 kHz mono WAV
    double seconds = 0;
    QString reference;
};

// How long the joined recording lasts at least: five minutes, or the seconds
// QM_WHISPER_BENCH_SECONDS names (a short file shows a ratio cheaply; the
// figures are the five minutes').
int spokenSeconds()
{
    bool ok = false;
    const int named = qEnvironmentVariableIntValue("QM_WHISPER_BENCH_SECONDS", &ok);
    return ok && named > 0 ? named : 5 * 60;
}

// The LibriVox recordings joined with half-second pauses and read over until
// they last spokenSeconds(), written as a WAV file for the programs.
std::optional<SpokenFile> spokenFile(const QTemporaryDir& scratch)
{
    const auto sentences = qm::test::librivoxSentences();
    if (!sentences)
        return std::nullopt;
    SpokenFile file{QDir(scratch.path()).filePath(u"librivox-joined.wav"_qs), 0, {}};
    std::vector<float> samples;
    while (samples.size() < std::size_t(spokenSeconds()) * 16000) {
        for (const auto& [fileID, said] : *sentences) {
            samples.insert(samples.end(), 8000, 0.0f);
            const std::vector<float> speech =
                qm::loadAudioSamples(qm::test::librivoxFolder() + u'/' + fileID + u".wav"_qs);
            samples.insert(samples.end(), speech.begin(), speech.end());
            file.reference += said + u' ';
        }
    }
    file.seconds = double(samples.size()) / 16000.0;
    qm::writeWAVFile(file.path, samples, 16000);
    return file;
}

// The seconds the engine's reading of the file takes alone: decoded and
// converted into a stretch of the engine's size, which holds a five-minute
// file whole before it is decoded (a longer one is kept whole here).
double readingSeconds(const QString& path)
{
    return secondsOf([&] {
        const auto size = std::size_t(qm::WhisperCppStretchRun::heldSamples(5 * 60 * 100));
        qm::AudioStretch held(size, [](qm::AudioStretch&) {});
        qm::streamAudioSamples(path, held, {});
        benchmark::DoNotOptimize(held.samples().data());
    });
}

int benchRounds()
{
    bool ok = false;
    const int named = qEnvironmentVariableIntValue("QM_WHISPER_BENCH_ROUNDS", &ok);
    return qm::bench::rounds(ok && named > 0 ? named : 3);
}

// How many of the rounds, from the first, run faster-whisper as well:
// QM_WHISPER_BENCH_FASTER_WHISPER_ROUNDS, 0 for none; every round unless set.
int fasterWhisperRounds()
{
    bool ok = false;
    const int named = qEnvironmentVariableIntValue("QM_WHISPER_BENCH_FASTER_WHISPER_ROUNDS", &ok);
    return ok && named >= 0 ? named : benchRounds();
}

void setCounters(benchmark::State& state, const TranscriptionSide& ours, const TranscriptionSide& theirs,
                 const TranscriptionSide& other)
{
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    state.counters["ours_rtf_best"] = ours.best();
    state.counters["ours_rtf_median"] = ours.median();
    state.counters["cli_rtf_best"] = theirs.best();
    state.counters["cli_rtf_median"] = theirs.median();
    state.counters["ratio_best"] = ratio(ours.best(), theirs.best());
    state.counters["ratio_median"] = ratio(ours.median(), theirs.median());
    state.counters["processor_ratio_median"] = ratio(ours.processorMedian(), theirs.processorMedian());
    state.counters["ours_wer"] = ours.errors;
    state.counters["cli_wer"] = theirs.errors;
    state.counters["ours_peak_MiB"] = double(ours.peakKiB) / 1024.0;
    state.counters["cli_peak_MiB"] = double(theirs.peakKiB) / 1024.0;
    if (!other.factors.empty()) {
        state.counters["fw_rtf_best"] = other.best();
        state.counters["fw_rtf_median"] = other.median();
        state.counters["fw_wer"] = other.errors;
        state.counters["fw_peak_MiB"] = double(other.peakKiB) / 1024.0;
        state.counters["ours_per_fw_median"] = ratio(ours.median(), other.median());
    }
}

void printWhyFasterWhisperDidNotRun(const FasterWhisper& faster)
{
    const QString why = !faster.notRun.isEmpty() ? faster.notRun
                        : fasterWhisperRounds() == 0 ? u"QM_WHISPER_BENCH_FASTER_WHISPER_ROUNDS is 0"_qs
                                                     : u"it failed on the file (its error is above)"_qs;
    std::printf("faster-whisper not run: %s\n", qPrintable(why));
}

void BM_WhisperEngineAgainstWhisperCli(benchmark::State& state)
{
    qm::WhisperCppBackend backend(threads);
    const QString cli = whisperCliPath();
    if (!backend.isAvailable() || !QFileInfo(cli).isExecutable()) {
        qm::bench::skip(state, "needs whisper.cpp's instructions and whisper-cli (run bench/build-whisper-cli)");
        return;
    }
    QTemporaryDir scratch;
    const BenchmarkModel model = chooseModel(scratch);
    const std::optional<SpokenFile> file = spokenFile(scratch);
    if (!model.real || !file) {
        qm::bench::skip(state, "needs a real Whisper Small model and pocketsphinx-testdata (the short run uses none)");
        return;
    }
    const FasterWhisper faster = fasterWhisper();
    const qm::DecodingOptions options = optionsFor(model);
    const std::string processors = qm::bench::pinToProcessors(threads);
    const QByteArray startLoad = qm::bench::machineLoad();
    // The joined file's samples, built above, are handed back first: they are
    // the benchmark's, not the engine's. What stays resident then (the
    // program and its libraries) is printed, and is part of ours' peak.
    malloc_trim(0);
    const long baseKiB = qm::bench::statusKiB("VmRSS:");
    qm::bench::resetPeakResident();
    const std::shared_ptr<qm::WhisperEngine> engine = backend.createFromFile(model.path, {});
    const double reading = readingSeconds(file->path);
    TranscriptionSide ours{"ours"}, theirs{"whisper-cli"}, other{"faster-whisper"};
    const auto runOurs = [&] {
        QString text;
        const double before = processorSeconds(RUSAGE_SELF);
        const double seconds = secondsOf([&] {
            const auto results = engine->transcribe(file->path, options, [] { return true; }, {});
            text = results.empty() ? QString() : results.front().text;
        });
        ours.add(seconds, processorSeconds(RUSAGE_SELF) - before, file->seconds,
                 qm::test::wordErrorRate(file->reference, text), qm::bench::statusKiB("VmHWM:"));
    };
    const auto runTheirs = [&] {
        const double before = processorSeconds(RUSAGE_CHILDREN);
        const ReferenceRun reference = runWhisperCli(cli, model.path, file->path, scratch.path(), threads);
        theirs.add(reference.seconds, processorSeconds(RUSAGE_CHILDREN) - before, file->seconds,
                   qm::test::wordErrorRate(file->reference, reference.text), reference.peakKiB);
    };
    for (auto _ : state) {
        for (int round = 0; round < benchRounds(); ++round) {
            std::fprintf(stderr, "round %d starts, machine load %s", round + 1, qm::bench::machineLoad().constData());
            // The side that goes first alternates, so neither always meets
            // the machine as the round finds it.
            if (round % 2 == 0) {
                runOurs();
                runTheirs();
            } else {
                runTheirs();
                runOurs();
            }
            if (!faster.command.isEmpty() && round < fasterWhisperRounds()) {
                const double before = processorSeconds(RUSAGE_CHILDREN);
                const ReferenceRun run = runFasterWhisper(faster.command, file->path, threads);
                other.add(run.seconds, processorSeconds(RUSAGE_CHILDREN) - before, file->seconds,
                          qm::test::wordErrorRate(file->reference, run.text), run.peakKiB);
            }
        }
        state.SetIterationTime(1);
    }
    setCounters(state, ours, theirs, other);
    cliRatio = theirs.median() > 0 ? ours.median() / theirs.median() : 0;
    cliErrorGap = ours.errors - theirs.errors;
    if (other.factors.empty())
        printWhyFasterWhisperDidNotRun(faster);
    std::printf("ours: resident before its model's load %.0f MiB; reading the file as the engine does, alone: "
                "%.3f s\n", double(baseKiB) / 1024.0, reading);
    std::printf("every side on processors %s\n", processors.c_str());
    std::printf("machine load (1, 5, 15 minutes) at the start: %s", startLoad.constData());
    std::printf("machine load (1, 5, 15 minutes) at the end:   %s", qm::bench::machineLoad().constData());
    state.SetLabel(QFileInfo(model.path).fileName().toStdString() + ", " + std::to_string(threads) + " threads, "
                   + std::to_string(int(file->seconds)) + " s of audio"
                   + (other.factors.empty() ? ", faster-whisper not run" : ""));
}
BENCHMARK(BM_WhisperEngineAgainstWhisperCli)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// A sixty-minute recording (the LibriVox recordings and five seconds of
// silence, over and over) transcribed from its file with the other cases'
// threads (so it can run beside other work): the peak resident memory of the
// whole run (target: under 1.5 GB with Whisper Small).
void BM_WhisperSixtyMinutesPeakMemory(benchmark::State& state)
{
    qm::WhisperCppBackend backend(threads);
    const auto sentences = qm::test::librivoxSentences();
    QTemporaryDir scratch;
    const BenchmarkModel model = chooseModel(scratch);
    if (!backend.isAvailable() || !sentences || !model.real) {
        qm::bench::skip(state, "needs whisper.cpp's instructions, pocketsphinx-testdata and a real Whisper Small");
        return;
    }
    const QString path = QDir(scratch.path()).filePath(u"sixty-minutes.wav"_qs);
    {
        std::vector<float> samples;
        while (samples.size() < std::size_t(60 * 60 * 16000)) {
            for (const auto& [fileID, said] : *sentences) {
                const std::vector<float> speech =
                    qm::loadAudioSamples(qm::test::librivoxFolder() + u'/' + fileID + u".wav"_qs);
                samples.insert(samples.end(), speech.begin(), speech.end());
            }
            samples.insert(samples.end(), 5 * 16000, 0.0f);
        }
        samples.resize(std::size_t(60 * 60 * 16000));
        qm::writeWAVFile(path, samples, 16000);
    }
    const std::shared_ptr<qm::WhisperEngine> engine = backend.createFromFile(model.path, {});
    qm::bench::resetPeakResident();
    double seconds = 0;
    for (auto _ : state) {
        seconds = secondsOf([&] {
            benchmark::DoNotOptimize(engine->transcribe(path, optionsFor(model), [] { return true; }, {}));
        });
        state.SetIterationTime(seconds);
    }
    sixtyMinutesPeakMiB = double(qm::bench::statusKiB("VmHWM:")) / 1024.0;
    state.counters["peak_MiB"] = sixtyMinutesPeakMiB;
    state.counters["rtf"] = seconds / 3600.0;
    state.SetLabel(std::to_string(threads) + " threads");
}
BENCHMARK(BM_WhisperSixtyMinutesPeakMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The first transcription after a fresh load against a warm one, on the q5_1
// file users download and the JFK sample, read from its file as the service
// reads it. Each round loads the engine anew (timed), transcribes once (the
// first run) and again (warm); the first run's share is their ratio, whose
// median over the rounds has the target of at most 1.1. Each round prints its
// load time, both runs, their page faults (the first touch of memory the load
// set aside shows there) and the machine load. The threads are the other
// cases', or the processors the benchmark may use where those are fewer: more
// threads than processors make ggml's workers wait on each other.

long minorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

int usableThreads()
{
    const int allowed = int(qm::affinityCpus().size());
    return allowed == 0 ? threads : std::clamp(allowed, 1, threads);
}

// One transcription of the file: its seconds and the page faults it took.
struct TimedRun {
    double seconds = 0;
    long faults = 0;
};

TimedRun timedTranscription(qm::WhisperEngine& engine, const qm::DecodingOptions& options)
{
    const long before = minorPageFaults();
    const double seconds =
        secondsOf([&] { benchmark::DoNotOptimize(engine.transcribe(jfkPath(), options, [] { return true; }, {})); });
    return {seconds, minorPageFaults() - before};
}

void BM_WhisperFirstTranscriptionAfterLoad(benchmark::State& state)
{
    const qm::test::RealWhisperModel real =
        qm::bench::isShortRun() ? qm::test::RealWhisperModel{} : qm::test::quantizedWhisperSmall();
    const int used = usableThreads();
    qm::WhisperCppBackend backend(used);
    if (!backend.isAvailable() || !real.fetch) {
        qm::bench::skip(state, "needs whisper.cpp's instructions and the q5_1 Whisper Small (the short run uses none)");
        return;
    }
    const QString path = *real.fetch.path;
    const std::string processors = qm::bench::pinToProcessors(used);
    const qm::DecodingOptions options = optionsFor({path, true});
    // The media libraries' own first use in the process is not the engine's.
    benchmark::DoNotOptimize(qm::loadAudioSamples(jfkPath()));
    std::vector<double> loads, firsts, warms, ratios;
    for (auto _ : state) {
        for (int round = 0; round < benchRounds(); ++round) {
            const QByteArray load = qm::bench::machineLoad();
            std::shared_ptr<qm::WhisperEngine> engine;
            loads.push_back(secondsOf([&] { engine = backend.createFromFile(path, {}); }));
            const TimedRun first = timedTranscription(*engine, options);
            const TimedRun warm = timedTranscription(*engine, options);
            firsts.push_back(first.seconds);
            warms.push_back(warm.seconds);
            ratios.push_back(first.seconds / warm.seconds);
            std::fprintf(stderr,
                         "round %d: load %.3f s; first transcription %.3f s (%ld page faults), warm %.3f s (%ld), "
                         "ratio %.3f; machine load %s",
                         round + 1, loads.back(), first.seconds, first.faults, warm.seconds, warm.faults,
                         ratios.back(), load.constData());
        }
        state.SetIterationTime(1);
    }
    firstAfterLoadRatio = qm::bench::median(ratios);
    state.counters["load_s_median"] = qm::bench::median(loads);
    state.counters["first_s_median"] = qm::bench::median(firsts);
    state.counters["warm_s_median"] = qm::bench::median(warms);
    state.counters["ratio_median"] = firstAfterLoadRatio;
    state.SetLabel(QFileInfo(path).fileName().toStdString() + ", " + std::to_string(used) + " threads on processors "
                   + processors);
}
BENCHMARK(BM_WhisperFirstTranscriptionAfterLoad)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The comparisons with whisper-cli and the sixty minutes need a real model,
// which the short run never uses: only the full run counts them unmeasured.
bool realModelTargetsMet()
{
    bool met = true;
    if (cliRatio > 0) {
        std::printf("ours / whisper-cli, median real-time factors: %.3f (target at most 1.05); word error rate "
                    "%+.2f points (target within 0.5)\n", cliRatio, 100 * cliErrorGap);
        met = qm::bench::verdict().require(cliRatio <= 1.05 && std::abs(cliErrorGap) <= 0.005,
                                           "ours at whisper-cli's speed and word error rate") && met;
    } else if (!qm::bench::isShortRun()) {
        qm::bench::unmeasured("ours against whisper-cli (it needs whisper-cli and a real Whisper Small)");
    }
    if (firstAfterLoadRatio > 0) {
        std::printf("first transcription after a load / a warm one, median of the rounds: %.3f (target at most "
                    "1.1)\n", firstAfterLoadRatio);
        met = qm::bench::verdict().require(firstAfterLoadRatio <= 1.1, "the first transcription after a load") && met;
    } else if (!qm::bench::isShortRun()) {
        qm::bench::unmeasured("the first transcription after a load (it needs the q5_1 Whisper Small)");
    }
    if (sixtyMinutesPeakMiB > 0) {
        std::printf("sixty minutes: peak %.0f MiB (target under 1.5 GB)\n", sixtyMinutesPeakMiB);
        met = qm::bench::verdict().require(sixtyMinutesPeakMiB * 1024 * 1024 < 1.5e9, "sixty minutes under 1.5 GB")
              && met;
    } else if (!qm::bench::isShortRun()) {
        qm::bench::unmeasured("the sixty minutes' peak (it needs a real Whisper Small)");
    }
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    return qm::bench::runBenchmarks(argc, argv, {}, [] {
        const bool direct = qm::bench::ratioAtMost("ours / whisper_full", directOurs, directBare, 1.1);
        return realModelTargetsMet() && direct;
    });
}
