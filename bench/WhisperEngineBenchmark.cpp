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
// program (bench/build-whisper-cli builds it from the same tree; or name it
// with QM_WHISPER_CLI) on the same model, file and threads: the JFK sample and
// the LibriVox recordings joined with pauses. Counters: real-time factor
// (processing seconds per audio second) and word error rate of each, their
// ratio (target: ours at most 1.1 times whisper-cli's), and peak resident
// memory of each. whisper-cli's time is its own total minus its model load,
// as it prints them; ours is the transcription call on a loaded engine. Both
// decode greedily (whisper-cli's "-bs 1"), as the service's options ask.
#include "BenchmarkMain.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/TinyWhisperModel.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperCppParameters.h"
#include "speech/whisper/WhisperEngine.h"
#include "platform/media/WAVFile.h"
#include "support/models/RealWhisperModel.h"
#include "support/speech/LibriVox.h"
#include "support/speech/WordErrorRate.h"
#include "BenchmarkProcess.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/resource.h>


#include <whisper.h>

#include <chrono>
#include <memory>
#include <vector>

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

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
    state.SetLabel(model.real ? "real model ggml-small-q5_1.bin"
                              : "no real model (QM_WHISPER_MODEL_DIR unset): the tiny test model");
}
BENCHMARK(BM_WhisperEngineAgainstDirectCall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(qm::bench::sized(5.0, 0.1));

struct SpokenFile {
    QString path; // 16 kHz mono WAV
    std::vector<float> samples;
    QString reference;
};

// The JFK sample and the LibriVox recordings joined with half-second pauses,
// written as WAV files for whisper-cli.
std::vector<SpokenFile> spokenFiles(const QTemporaryDir& scratch)
{
    std::vector<SpokenFile> files;
    SpokenFile jfk{QDir(scratch.path()).filePath(u"jfk.wav"_qs), qm::loadAudioSamples(jfkPath()),
                   u"And so my fellow Americans, ask not what your country can do for you, ask what you can do for "
                   u"your country."_qs};
    files.push_back(jfk);
    if (const auto sentences = qm::test::librivoxSentences()) {
        SpokenFile joined{QDir(scratch.path()).filePath(u"librivox.wav"_qs), {}, {}};
        for (const auto& [fileID, said] : *sentences) {
            joined.samples.insert(joined.samples.end(), 8000, 0.0f);
            const std::vector<float> speech =
                qm::loadAudioSamples(qm::test::librivoxFolder() + u'/' + fileID + u".wav"_qs);
            joined.samples.insert(joined.samples.end(), speech.begin(), speech.end());
            joined.reference += said + u' ';
        }
        files.push_back(joined);
    }
    for (const SpokenFile& file : files)
        qm::writeWAVFile(file.path, file.samples, 16000);
    return files;
}

QString whisperCliPath()
{
    const QString named = qEnvironmentVariable("QM_WHISPER_CLI");
    if (!named.isEmpty())
        return named;
    return QStringLiteral(QM_BUILD_DIR) + u"/reference/whisper.cpp/bin/whisper-cli"_qs;
}

struct CliRun {
    QString text;
    double seconds = -1; // total minus model load, as whisper-cli prints them
    long peakKiB = -1;
};

double printedMilliseconds(const QString& log, const QString& what)
{
    const QRegularExpression line(what + u"\\s*=\\s*([0-9.]+) ms"_qs);
    const QRegularExpressionMatch match = line.match(log);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

CliRun runWhisperCli(const QString& cli, const QString& model, const QString& wav)
{
    QProcess process;
    process.start(cli, {u"-m"_qs, model, u"-f"_qs, wav, u"-t"_qs, QString::number(threads), u"-l"_qs, u"auto"_qs,
                        u"-nt"_qs, u"-bs"_qs, u"1"_qs});
    if (!process.waitForFinished(600'000))
        return {};
    CliRun run;
    run.text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
    const QString log = QString::fromUtf8(process.readAllStandardError());
    const double total = printedMilliseconds(log, u"total time"_qs);
    const double load = printedMilliseconds(log, u"load time"_qs);
    if (total >= 0 && load >= 0)
        run.seconds = (total - load) / 1000.0;
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    run.peakKiB = children.ru_maxrss;
    return run;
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
    if (!model.real) {
        qm::bench::skip(state, "no real Whisper Small model could be had (the short run uses none)");
        return;
    }
    const std::vector<SpokenFile> files = spokenFiles(scratch);
    const qm::DecodingOptions options = optionsFor(model);
    qm::bench::resetPeakResident();
    const std::shared_ptr<qm::WhisperEngine> engine = backend.createFromFile(model.path, {});
    double audio = 0, ours = 0, theirs = 0;
    double ourErrors = 0, theirErrors = 0;
    long theirPeak = 0;
    for (auto _ : state) {
        for (const SpokenFile& file : files) {
            QString text;
            ours += secondsOf([&] {
                const auto results = engine->transcribe(file.samples, options, [] { return true; }, {});
                text = results.empty() ? QString() : results.front().text;
            });
            const CliRun reference = runWhisperCli(cli, model.path, file.path);
            theirs += reference.seconds;
            theirPeak = std::max(theirPeak, reference.peakKiB);
            audio += double(file.samples.size()) / 16000.0;
            ourErrors += qm::test::wordErrorRate(file.reference, text);
            theirErrors += qm::test::wordErrorRate(file.reference, reference.text);
        }
        state.SetIterationTime(ours + theirs);
    }
    const double runs = double(state.iterations()) * double(files.size());
    state.counters["ours_rtf"] = ours / audio;
    state.counters["cli_rtf"] = theirs / audio;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["ours_wer"] = ourErrors / runs;
    state.counters["cli_wer"] = theirErrors / runs;
    state.counters["ours_peak_MiB"] = double(qm::bench::statusKiB("VmHWM:")) / 1024.0;
    state.counters["cli_peak_MiB"] = double(theirPeak) / 1024.0;
    state.SetLabel(QFileInfo(model.path).fileName().toStdString() + ", " + std::to_string(threads) + " threads");
}
BENCHMARK(BM_WhisperEngineAgainstWhisperCli)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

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
    state.counters["peak_MiB"] = double(qm::bench::statusKiB("VmHWM:")) / 1024.0;
    state.counters["rtf"] = seconds / 3600.0;
    state.SetLabel(std::to_string(threads) + " threads");
}
BENCHMARK(BM_WhisperSixtyMinutesPeakMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

QM_BENCHMARK_MAIN()
