// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker pipeline over 30 minutes of two alternating voices: the whole
// pipeline (segmentation, voiceprints, clustering, aggregation) against the
// same run's segmentation alone (target: at most 2 times its time), each as a
// real-time factor, and the peak memory the whole pipeline adds above the
// decoded audio (target: under 200 MiB); then the offline diarizer's denser
// windows on the same input.
//
// With QM_SPEAKER_MODELS naming a folder that holds the published graphs
// (onnx/model.onnx and voxceleb_resnet34.onnx) those run; otherwise the
// generated graphs of the tests do, which measures the pipeline's own work
// around the models, not the models.
#include "BenchmarkMain.h"
#include "speech/diarization/LinuxDiarizationBackends.h"
#include "speech/diarization/OnnxSpeakerEmbedding.h"
#include "speech/diarization/OnnxSpeakerSegmentation.h"
#include "speech/diarization/SpeakerModelFiles.h"
#include "speech/diarization/SpeakerPipeline.h"

#include "speech/diarization/SpeakerTestGraphs.h" // the tests' generated graphs

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const double audioSeconds = qm::bench::sized(30.0 * 60, 60.0);

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What the process holds now (the peak above may be an earlier one's).
long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Turns of 7 s, the two voices taking turns.
const std::vector<float>& halfHour()
{
    static const std::vector<float> samples = [] {
        std::vector<float> all;
        all.reserve(std::size_t(audioSeconds * 16000));
        for (int turn = 0; double(turn) * 7 < audioSeconds; ++turn) {
            const std::vector<float> piece = qm::test::SpeakerTestGraphs::voice(turn % 2, 7.0);
            all.insert(all.end(), piece.begin(), piece.end());
        }
        all.resize(std::size_t(audioSeconds * 16000));
        return all;
    }();
    return samples;
}

struct Models {
    QTemporaryDir store;
    std::unique_ptr<qm::OnnxSpeakerSegmentation> segmentation;
    std::unique_ptr<qm::OnnxSpeakerEmbedding> embedding;
    bool published = false;

    Models()
    {
        const char* folder = std::getenv("QM_SPEAKER_MODELS");
        if (folder && *folder) {
            const QDir models(QString::fromLocal8Bit(folder));
            segmentation = std::make_unique<qm::OnnxSpeakerSegmentation>(
                models.filePath(QString::fromLatin1(qm::SpeakerModelFiles::segmentation.file)));
            embedding = std::make_unique<qm::OnnxSpeakerEmbedding>(
                models.filePath(QString::fromLatin1(qm::SpeakerModelFiles::embedding.file)));
            published = true;
            return;
        }
        qm::test::SpeakerTestGraphs::writeStore(store.path());
        segmentation =
            std::make_unique<qm::OnnxSpeakerSegmentation>(qm::SpeakerModelFiles::segmentationPath(store.path()));
        embedding = std::make_unique<qm::OnnxSpeakerEmbedding>(qm::SpeakerModelFiles::embeddingPath(store.path()));
    }
};

Models& models()
{
    static Models loaded;
    return loaded;
}

double pipelineSeconds = 0;

void BM_WholePipeline(benchmark::State& state)
{
    const std::vector<float>& samples = halfHour();
    qm::SpeakerPipeline pipeline(*models().segmentation, *models().embedding);
    const qm::SpeakerPipelineOptions options = qm::LinuxPyannoteBackend::pipelineOptions({});
    const long before = residentKiB(); // the decoded audio and the loaded models
    double total = 0;
    std::size_t turns = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto segments = pipeline.diarize(samples, options);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        turns = segments.size();
    }
    pipelineSeconds = total / double(state.iterations());
    state.counters["realTimeFactor"] = pipelineSeconds / audioSeconds;
    state.counters["peakAboveAudioMiB"] = double(peakResidentKiB() - before) / 1024;
    state.counters["turns"] = double(turns);
    state.counters["publishedGraphs"] = models().published ? 1 : 0;
}
// First, so the peak it reads is its own.
BENCHMARK(BM_WholePipeline)->Unit(benchmark::kSecond)->Iterations(qm::bench::rounds(1));

void BM_SegmentationAlone(benchmark::State& state)
{
    const std::vector<float>& samples = halfHour();
    qm::SpeakerPipeline pipeline(*models().segmentation, *models().embedding);
    const qm::SpeakerPipelineOptions options = qm::LinuxPyannoteBackend::pipelineOptions({});
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pipeline.segmentOnly(samples, options);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double seconds = total / double(state.iterations());
    state.counters["realTimeFactor"] = seconds / audioSeconds;
    if (pipelineSeconds > 0)
        state.counters["pipelineOverSegmentation"] = pipelineSeconds / seconds;
}
BENCHMARK(BM_SegmentationAlone)->Unit(benchmark::kSecond)->Iterations(qm::bench::rounds(1));

// The offline diarizer's route: windows every second at max quality.
void BM_OfflineConfiguration(benchmark::State& state)
{
    const std::vector<float>& samples = halfHour();
    qm::SpeakerPipeline pipeline(*models().segmentation, *models().embedding);
    const qm::SpeakerPipelineOptions options =
        qm::LinuxOfflineDiarizerBackend::pipelineOptions(qm::OfflineDiarizerConfiguration::make(0, true));
    double total = 0;
    std::size_t turns = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        turns = pipeline.diarize(samples, options).size();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["realTimeFactor"] = total / double(state.iterations()) / audioSeconds;
    state.counters["turns"] = double(turns);
}
BENCHMARK(BM_OfflineConfiguration)->Unit(benchmark::kSecond)->Iterations(qm::bench::rounds(1));

} // namespace

QM_BENCHMARK_MAIN()
