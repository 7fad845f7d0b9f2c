// SPDX-License-Identifier: GPL-3.0-or-later
// The audio preparation of a long file for the speech engines: a 60-minute
// 44.1 kHz stereo MP3 made into 16 kHz mono float samples. Each case reports
// the peak resident memory it adds above what the process held before it
// ("grown_MiB"):
// - BM_WholeFileAsSamples: the whole file returned as one list of samples
//   (what the speaker runs still take);
// - BM_FileInWhisperStretches: the same decoding handed to the Whisper
//   engine's stretch buffer, which keeps one five-minute stretch and its
//   lookahead (the decoding of each stretch left out);
// - BM_GigaAM…: the CTC engine on the tests' generated models (the compact
//   multilingual one and the Russian one), the whole file loaded and
//   recognised as samples beside the file read a 24 s window at a time;
// - BM_Nemotron…: the streaming engine the same two ways, over a backend that
//   takes its chunks and discards them (this platform's backend has no model
//   to run), so the figure is the engine's own holding of the audio;
// - BM_Speakers…: speaker detection on the tests' generated speaker graphs
//   over a 60-minute MP3 of the tests' two voices taking turns, the whole
//   file loaded and diarized as samples beside the file read a 10 s window
//   at a time (what both speaker back ends now do);
// - BM_FfmpegProgram: the ffmpeg program writing the same samples to a pipe,
//   its own peak, when that program is installed.
// The engines' models are loaded before any case is measured.
#include "BenchmarkMain.h"
#include "BenchmarkHome.h"
#include "BenchmarkProcess.h"
#include "InstalledProgram.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceEnvironment.h"
#include "services/MediaFixtures.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/AudioStretch.h"
#include "speech/diarization/OnnxSpeakerModels.h"
#include "speech/diarization/SpeakerTestGraphs.h"
#include "speech/gigaam/GigaAMEngine.h"
#include "speech/gigaam/GigaAMTestModels.h"
#include "speech/nemotron/NemotronModelPack.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/nemotron/StreamingAsrBackend.h"
#include "speech/nemotron/StreamingAsrModels.h"
#include "speech/whisper/WhisperCppStretchRun.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <future>

namespace {

const double sourceSeconds = qm::bench::sized(60.0 * 60, 2.0 * 60);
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
BENCHMARK(BM_WholeFileAsSamples)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(1));

void BM_FileInWhisperStretches(benchmark::State& state)
{
    measurePeak(state, [] {
        std::int64_t used = 0;
        qm::AudioStretch stretch(std::size_t(qm::WhisperCppStretchRun::heldSamples(stretchFrames)),
                                 [&](qm::AudioStretch& held) {
                                     used += stretchFrames * qm::WhisperCppStretchRun::samplesPerFrame;
                                     held.dropBefore(used);
                                 });
        qm::streamAudioSamples(sourceFile(), stretch, {});
        benchmark::DoNotOptimize(stretch.samples().size());
    });
}
BENCHMARK(BM_FileInWhisperStretches)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(1));

// Runs `work` on a worker thread while this (main) thread serves the hops
// the engines make to it.
template <typename Work>
auto onWorker(Work work)
{
    auto done = std::async(std::launch::async, std::move(work));
    while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return done.get();
}

// The engines' shared resource bookkeeping, on a machine of 32 GiB.
struct Resources {
    std::shared_ptr<qm::LocalComputeCoordinator> compute = qm::LocalComputeCoordinator::create();
    std::shared_ptr<qm::LocalResourceCoordinator> coordinator =
        qm::LocalResourceCoordinator::create(compute, [] {
            qm::LocalResourceEnvironment machine;
            machine.physicalMemoryBytes = 32ull << 30;
            return machine;
        }());
    qm::LocalEngineResourceRegistry registry{coordinator, compute};
};

Resources& resources()
{
    static Resources made;
    return made;
}

// A CTC engine over one of the tests' generated models, installed in a
// folder of its own and loaded.
qm::GigaAMEngine& gigaAM(std::optional<qm::GigaAMMultilingualMode> mode)
{
    static QTemporaryDir folder;
    static std::map<bool, std::unique_ptr<qm::GigaAMEngine>> engines;
    auto& engine = engines[mode.has_value()];
    if (engine)
        return *engine;
    const auto model = mode ? qm::test::GigaAMTestModel::multilingualCompact() : qm::test::GigaAMTestModel::russian();
    const QString directory = folder.filePath(mode ? QStringLiteral("multilingual") : QStringLiteral("russian"));
    model.writeTo(directory);
    qm::GigaAMEngine::Dependencies d;
    d.pins = model.pins();
    d.artifacts = model.artifacts();
    d.registry = &resources().registry;
    d.resolve = [directory](const qm::GigaAMEngine::PinnedArtifactRequest&) {
        return std::optional(qm::GigaAMEngine::Installation{directory, qm::InstalledModelResolver::Source::legacy});
    };
    engine = std::make_unique<qm::GigaAMEngine>(mode, d);
    if (!onWorker([&] { return engine->ensureLoaded(false, [](const QString&) {}); }))
        std::abort();
    return *engine;
}

void BM_GigaAMWholeFileAsSamples(benchmark::State& state)
{
    const auto mode = state.range(0) ? std::optional(qm::GigaAMMultilingualMode::compact220M) : std::nullopt;
    qm::GigaAMEngine& engine = gigaAM(mode);
    measurePeak(state, [&] {
        const auto result = onWorker([&] {
            const std::vector<float> samples = qm::loadAudioSamples(sourceFile());
            return engine.transcribe(samples, false, qm::LocalComputeCoordinator::Workload::fileSpeech,
                                     [](const QString&) {});
        });
        if (!result)
            state.SkipWithError("the engine gave no result");
    });
}
BENCHMARK(BM_GigaAMWholeFileAsSamples)->ArgName("multilingual")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(1));

void BM_GigaAMFileInWindows(benchmark::State& state)
{
    const auto mode = state.range(0) ? std::optional(qm::GigaAMMultilingualMode::compact220M) : std::nullopt;
    qm::GigaAMEngine& engine = gigaAM(mode);
    measurePeak(state, [&] {
        const auto result = onWorker([&] {
            return engine.transcribeFile(sourceFile(), false, qm::LocalComputeCoordinator::Workload::fileSpeech,
                                         [](const QString&) {});
        });
        if (!result)
            state.SkipWithError("the engine gave no result");
    });
}
BENCHMARK(BM_GigaAMFileInWindows)->ArgName("multilingual")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(1));

// A streaming manager that takes every chunk and keeps nothing of it.
class DiscardingManager final : public qm::StreamingAsrManager {
public:
    void loadModels(const std::shared_ptr<const qm::StreamingAsrModels>&) override {}
    void reset() override {}
    void setLanguage(const std::optional<QString>&) override {}
    void setPartialCallback(PartialCallback) override {}
    void process(std::span<const float> samples, std::stop_token) override { benchmark::DoNotOptimize(samples.data()); }
    QString finish(std::stop_token) override { return QStringLiteral("done"); }
    std::optional<QString> detectedLanguage() const override { return QStringLiteral("en"); }
    void cleanup() override {}
};

class DiscardingBackend final : public qm::StreamingAsrBackend {
public:
    explicit DiscardingBackend(QString cache) : m_cache(std::move(cache)) {}
    std::shared_ptr<const qm::StreamingAsrModels> loadModels(const QString&) override
    {
        return std::make_shared<qm::StreamingAsrModels>();
    }
    QString cacheDirectory() const override { return m_cache; }
    std::unique_ptr<qm::StreamingAsrManager> createManager() override { return std::make_unique<DiscardingManager>(); }

private:
    QString m_cache;
};

// The streaming engine over the discarding backend, with a pack folder the
// setup vouched for, and its shared models loaded.
qm::NemotronStreamEngine& nemotron()
{
    static QTemporaryDir folder;
    static qm::ModelDownloadCenter center;
    static std::unique_ptr<qm::RegionalModelCatalog> catalog;
    static std::unique_ptr<qm::NemotronStreamEngine> engine;
    if (engine)
        return *engine;
    qm::RegionalModelDownloader::Configuration configuration;
    configuration.rootURL = folder.filePath(QStringLiteral("models/v1"));
    configuration.localReuseRoots = QStringList{};
    catalog = std::make_unique<qm::RegionalModelCatalog>(
        std::make_shared<qm::RegionalModelDownloader>(configuration), [] { return std::optional<QString>(); });
    qm::NemotronStreamEngine::Dependencies d;
    d.backend = std::make_shared<DiscardingBackend>(folder.filePath(QStringLiteral("cache")));
    d.catalog = catalog.get();
    d.registry = &resources().registry;
    d.downloadCenter = &center;
    d.manifestURL = [] { return std::optional<QString>(); };
    engine = std::make_unique<qm::NemotronStreamEngine>(d);
    const QString variant = folder.filePath(QStringLiteral("verified/multilingual/560ms"));
    for (const QString& file : qm::NemotronModelPack::requiredFiles()) {
        const QString path = QDir(variant).filePath(file);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            std::abort();
        out.write(file.toUtf8());
    }
    engine->markVerifiedByInventory(variant);
    if (!onWorker([&] { return engine->loadSharedModels(false, {}); }))
        std::abort();
    return *engine;
}

void BM_NemotronWholeFileAsSamples(benchmark::State& state)
{
    qm::NemotronStreamEngine& engine = nemotron();
    measurePeak(state, [&] {
        const auto result = onWorker([&] {
            const std::vector<float> samples = qm::loadAudioSamples(sourceFile());
            return engine.transcribe(samples, std::nullopt, false, qm::LocalComputeCoordinator::Workload::fileSpeech,
                                     {});
        });
        if (!result)
            state.SkipWithError("the engine gave no result");
    });
}
BENCHMARK(BM_NemotronWholeFileAsSamples)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(1));

void BM_NemotronFileInChunks(benchmark::State& state)
{
    qm::NemotronStreamEngine& engine = nemotron();
    measurePeak(state, [&] {
        const auto result = onWorker([&] {
            return engine.transcribeStreaming(sourceFile(), std::nullopt, false,
                                              qm::LocalComputeCoordinator::Workload::fileSpeech, {});
        });
        if (!result)
            state.SkipWithError("the engine gave no result");
    });
}
BENCHMARK(BM_NemotronFileInChunks)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(1));

// An hour of the speaker tests' two voices taking 7 s turns, 16 kHz mono
// MP3, made once on first use.
const QString& conversationFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("conversation.mp3"));
        qm::test::AudioFixture audio{"libmp3lame", 16000, 1, {}};
        audio.samples.reserve(std::size_t(sourceSeconds * 16000));
        for (int turn = 0; double(turn) * 7 < sourceSeconds; ++turn) {
            const std::vector<float> piece = qm::test::SpeakerTestGraphs::voice(turn % 2, 7.0);
            audio.samples.insert(audio.samples.end(), piece.begin(), piece.end());
        }
        audio.samples.resize(std::size_t(sourceSeconds * 16000));
        qm::test::writeMediaFixture(file, "mp3", std::nullopt, std::move(audio), sourceSeconds);
        return file;
    }();
    return path;
}

// The tests' generated speaker graphs, loaded.
qm::OnnxSpeakerModels& speakerModels()
{
    static QTemporaryDir folder;
    static std::unique_ptr<qm::OnnxSpeakerModels> models;
    if (!models) {
        qm::test::SpeakerTestGraphs::writeStore(folder.path());
        models = std::make_unique<qm::OnnxSpeakerModels>(folder.path());
        models->load();
    }
    return *models;
}

void BM_SpeakersWholeFileAsSamples(benchmark::State& state)
{
    qm::OnnxSpeakerModels& models = speakerModels();
    std::size_t turns = 0;
    measurePeak(state, [&] {
        const std::vector<float> samples = qm::loadAudioSamples(conversationFile());
        turns = models.diarize(samples, {}).size();
    });
    state.counters["turns"] = double(turns);
}
BENCHMARK(BM_SpeakersWholeFileAsSamples)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(1));

void BM_SpeakersFileInWindows(benchmark::State& state)
{
    qm::OnnxSpeakerModels& models = speakerModels();
    std::size_t turns = 0;
    measurePeak(state, [&] { turns = models.diarizeFile(conversationFile(), {}, {}).size(); });
    state.counters["turns"] = double(turns);
}
BENCHMARK(BM_SpeakersFileInWindows)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(1));

void BM_FfmpegProgram(benchmark::State& state)
{
    const QString program = qm::bench::installedProgram(state, QStringLiteral("ffmpeg"));
    if (program.isEmpty())
        return;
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
BENCHMARK(BM_FfmpegProgram)->Unit(benchmark::kMillisecond)->Iterations(qm::bench::rounds(1));

} // namespace

int main(int argc, char** argv)
{
    // The engines' folders and settings go to a throwaway home.
    QTemporaryDir home;
    qm::bench::useHome(home.path());
    QCoreApplication app(argc, argv);
    // The source and the engines are made before anything is measured.
    return qm::bench::runBenchmarks(argc, argv, [] {
        sourceFile();
        gigaAM(std::nullopt);
        gigaAM(qm::GigaAMMultilingualMode::compact220M);
        nemotron();
        conversationFile();
        speakerModels();
    });
}
