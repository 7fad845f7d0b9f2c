// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker pipeline over 30 minutes of two alternating voices, three
// rounds with the machine's load printed: the whole pipeline (segmentation,
// voiceprints, clustering, aggregation), with the time it spends inside the
// two models taken apart, against the same run's one pass of filter-bank
// features over the recording. Target: the pipeline's own work (the whole
// less the two models' runs) at most 2 times that pass, in every round. The
// peak memory the whole pipeline adds above the decoded audio: under 200 MiB.
// Then the segmentation alone and the offline diarizer's denser windows on
// the same input, for the record.
//
// The target was once the whole pipeline within 2 times the segmentation
// alone. On the generated graphs that segmentation is one 320 x 8 product per
// frame, 0.13 ms a window (0.19-0.25 s for the half hour), while the features
// the voiceprints need cost some 1 ms a window (1.2-1.3 s): no pipeline that
// computes them could come within 2 times it. The published pyannote graph
// takes 60 ms a window (85 s for the half hour at load 46-76), beside which
// the pipeline's own work is a few per cent. What the pipeline itself
// decides is how often it computes the features, how many runs it asks of
// the models and what clustering costs: its own work against one pass of the
// features says that, on either graphs.
//
// With QM_SPEAKER_MODELS naming a folder that holds the published graphs
// (onnx/model.onnx and voxceleb_resnet34.onnx) those run; otherwise the
// generated graphs of the tests do, which measures the pipeline's own work
// around the models, not the models.
#include "BenchmarkMain.h"
#include "MachineLoad.h"
#include "speech/diarization/LinuxDiarizationBackends.h"
#include "speech/diarization/OnnxSpeakerEmbedding.h"
#include "speech/diarization/OnnxSpeakerSegmentation.h"
#include "speech/diarization/FilterBankFrontEnd.h"
#include "speech/diarization/SpeakerModelFiles.h"
#include "speech/diarization/SpeakerPipeline.h"

#include "speech/diarization/SpeakerTestGraphs.h" // the tests' generated graphs

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A model whose runs are timed, so the pipeline's own work can be told apart.
class TimedSegmentation final : public qm::SpeakerSegmentationModel {
public:
    explicit TimedSegmentation(qm::SpeakerSegmentationModel& model) : m_model(model) {}
    std::vector<float> scores(std::span<const float> window) override
    {
        const auto start = std::chrono::steady_clock::now();
        std::vector<float> result = m_model.scores(window);
        seconds += secondsSince(start);
        return result;
    }
    qm::SegmentationFrameLayout frameLayout(std::int64_t windowSamples, std::int64_t frames) const override
    {
        return m_model.frameLayout(windowSamples, frames);
    }
    double seconds = 0;

private:
    qm::SpeakerSegmentationModel& m_model;
};

class TimedEmbedding final : public qm::SpeakerEmbeddingModel {
public:
    explicit TimedEmbedding(qm::SpeakerEmbeddingModel& model) : m_model(model) {}
    std::vector<float> embed(std::span<const float> features, std::int64_t frames) override
    {
        const auto start = std::chrono::steady_clock::now();
        std::vector<float> result = m_model.embed(features, frames);
        seconds += secondsSince(start);
        return result;
    }
    double seconds = 0;

private:
    qm::SpeakerEmbeddingModel& m_model;
};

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

// Per round: the whole pipeline, its time inside the models, one pass of
// the features over the recording.
struct Round {
    double whole = 0;
    double inModels = 0;
    double features = 0;
};
std::vector<Round> measured;
double peakAboveAudioMiB = -1;

void BM_WholePipeline(benchmark::State& state)
{
    const std::vector<float>& samples = halfHour();
    const qm::SpeakerPipelineOptions options = qm::LinuxPyannoteBackend::pipelineOptions({});
    const qm::FilterBankFrontEnd frontEnd;
    const long before = residentKiB(); // the decoded audio and the loaded models
    std::size_t turns = 0;
    for (auto _ : state) {
        std::fputs(("load before the round: " + qm::bench::machineLoad()).constData(), stdout);
        TimedSegmentation segmentation(*models().segmentation);
        TimedEmbedding embedding(*models().embedding);
        qm::SpeakerPipeline pipeline(segmentation, embedding);
        Round round;
        auto start = std::chrono::steady_clock::now();
        turns = pipeline.diarize(samples, options).size();
        round.whole = secondsSince(start);
        round.inModels = segmentation.seconds + embedding.seconds;
        if (peakAboveAudioMiB < 0)
            peakAboveAudioMiB = double(peakResidentKiB() - before) / 1024;
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        const std::vector<float> features = frontEnd.logBandEnergies(samples);
        benchmark::DoNotOptimize(features.data());
        round.features = secondsSince(start);
        state.ResumeTiming();
        measured.push_back(round);
    }
    const double whole = measured.empty() ? 0 : measured.back().whole;
    state.counters["realTimeFactor"] = whole / audioSeconds;
    state.counters["peakAboveAudioMiB"] = peakAboveAudioMiB;
    state.counters["turns"] = double(turns);
    state.counters["publishedGraphs"] = models().published ? 1 : 0;
}
// First, so the peak it reads (after its first run) is its own.
BENCHMARK(BM_WholePipeline)->Unit(benchmark::kSecond)->Iterations(qm::bench::rounds(3));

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
    if (!measured.empty())
        state.counters["pipelineOverSegmentation"] = measured.back().whole / seconds;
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

// The pipeline's own work against the features' pass, round by round.
bool targetsMet()
{
    bool met = !measured.empty();
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const Round& round = measured[i];
        const double own = round.whole - round.inModels;
        const double ratio = own / round.features;
        std::printf("round %zu: pipeline %.3f s, in the models %.3f s, its own work %.3f s; one pass of the features "
                    "%.3f s; own work / features %.2f (target at most 2)\n",
                    i + 1, round.whole, round.inModels, own, round.features, ratio);
        met = met && ratio <= 2.0;
    }
    std::printf("peak above the audio %.1f MiB (target under 200)\n", peakAboveAudioMiB);
    std::fputs(("load after the runs: " + qm::bench::machineLoad()).constData(), stdout);
    return met && peakAboveAudioMiB >= 0 && peakAboveAudioMiB < 200;
}

} // namespace

int main(int argc, char** argv)
{
    return qm::bench::runBenchmarks(argc, argv, {}, targetsMet);
}
