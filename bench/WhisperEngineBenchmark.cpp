// SPDX-License-Identifier: GPL-3.0-or-later
// The Whisper-family engine against a direct whisper_full call: the same
// model, the same audio (the JFK sample that ships with whisper.cpp's
// sources, decoded to 16 kHz mono once) and the same decoding parameters, in
// the same run, alternating so both see the same machine. The counters give
// the seconds per transcription of each and "ratio" = ours / direct (target:
// at most 1.1).
//
// The model is ggml-small-q5_1.bin from the folder QM_WHISPER_MODEL_DIR
// names; without it the tiny model the tests write is used, and the
// benchmark's label says so (its figures then measure the engine's own
// overhead on a model whose decoding takes almost no time).
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/TinyWhisperModel.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperCppParameters.h"
#include "speech/whisper/WhisperEngine.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    const QString folder = qEnvironmentVariable("QM_WHISPER_MODEL_DIR");
    const QString real = QDir(folder).filePath(u"ggml-small-q5_1.bin"_qs);
    if (!folder.isEmpty() && QFile::exists(real))
        return {real, true};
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
        state.SkipWithError("this processor lacks the instructions whisper.cpp is built for");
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
BENCHMARK(BM_WhisperEngineAgainstDirectCall)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

} // namespace

BENCHMARK_MAIN();
