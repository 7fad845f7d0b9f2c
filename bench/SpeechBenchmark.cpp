// SPDX-License-Identifier: GPL-3.0-or-later
// Real-time factors of local speech recognition (audio seconds handled per
// second of wall time, shown as the "x_realtime" counter):
// - the log-mel front end over 60 s of generated 16 kHz audio on one core
//   (target: at least 200 times real time);
// - one CTC inference run over 30 s of audio with a generated acoustic model
//   of about 100 million float weights kept in an external data file;
// - pocketsphinx over the LibriVox sentences of Debian's pocketsphinx-testdata
//   (skipped when that package is not installed).
#include "BenchmarkMain.h"
#include "speech/gigaam/GigaAMInference.h"
#include "speech/gigaam/LogMelFrontEnd.h"
#include "platform/onnx/OnnxSession.h"
#include "speech/support/TestGraph.h"
#include "speech/system/AppleSpeechEngine.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using qm::test::TestGraph;

constexpr double sampleRate = double(qm::LogMelFrontEnd::sampleRate);

// A tone that glides over the speech band with a little noise, so that every
// band of the filter bank sees changing energy.
std::vector<float> generatedAudio(double seconds)
{
    std::vector<float> samples(std::size_t(seconds * sampleRate));
    std::uint32_t noise = 12345;
    double phase = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / sampleRate;
        phase += 2 * M_PI * (300 + 3000 * (0.5 + 0.5 * std::sin(2 * M_PI * 0.2 * t))) / sampleRate;
        noise = noise * 1664525u + 1013904223u;
        samples[i] = float(0.3 * std::sin(phase) + 0.01 * (double(noise >> 8) / double(1u << 24) - 0.5));
    }
    return samples;
}

// Reports the audio seconds handled per second of the measured time (shown
// with a "/s" suffix: 1.2k/s is 1200 times real time).
void reportRealTimeFactor(benchmark::State& state, double audioSeconds)
{
    state.counters["x_realtime"] =
        benchmark::Counter(audioSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The front end's times real time in its last measured call.
double frontEndRealTime = 0;

void BM_LogMelFrontEnd(benchmark::State& state)
{
    const double seconds = qm::bench::sized(60.0, 5.0);
    const std::vector<float> samples = generatedAudio(seconds);
    qm::LogMelFrontEnd frontEnd;
    frontEnd.prepareFrontEnd();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(frontEnd.logMelFeatures(samples));
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    reportRealTimeFactor(state, seconds);
    // Google Benchmark calls this again with more iterations until the time is
    // long enough; the last call's figure is the one it reports.
    frontEndRealTime = seconds * double(state.iterations()) / spent.count();
}
BENCHMARK(BM_LogMelFrontEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(qm::bench::sized(0.5, 0.01));

// The acoustic model's size: a strided convolution takes four 10 ms frames to
// one of 40 ms, as conformer encoders do, then `layers` square projections of
// `width` with ReLU, then the token scores and their log-softmax.
constexpr std::int64_t bands = qm::LogMelFrontEnd::nMels;
constexpr std::int64_t width = 1024;
constexpr std::int64_t layers = 95;
constexpr std::int64_t stride = 4;
constexpr std::int64_t tokens = 257;

struct Weight {
    std::string name;
    std::vector<std::int64_t> shape;
};

std::vector<Weight> acousticWeights()
{
    std::vector<Weight> weights{{"subsampling", {width, bands, stride}}};
    for (std::int64_t layer = 0; layer < layers; ++layer)
        weights.push_back({"layer" + std::to_string(layer), {width, width}});
    weights.push_back({"scores", {width, tokens}});
    return weights;
}

std::int64_t elementCount(const std::vector<std::int64_t>& shape)
{
    std::int64_t count = 1;
    for (std::int64_t dimension : shape)
        count *= dimension;
    return count;
}

// Writes small pseudo-random weights (scaled so activations stay finite) one
// tensor after another into `path`; returns each tensor's byte offset.
std::vector<std::int64_t> writeWeights(const QString& path, const std::vector<Weight>& weights)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    std::vector<std::int64_t> offsets;
    std::uint32_t state = 1;
    std::int64_t offset = 0;
    for (const Weight& weight : weights) {
        const std::int64_t count = elementCount(weight.shape);
        const float scale = 2.0f / std::sqrt(float(count / weight.shape[0]));
        std::vector<float> values(static_cast<std::size_t>(count));
        for (float& value : values) {
            state = state * 1664525u + 1013904223u;
            value = scale * (float(state >> 8) / float(1u << 24) - 0.5f);
        }
        const auto bytes = qint64(values.size() * sizeof(float));
        if (file.write(reinterpret_cast<const char*>(values.data()), bytes) != bytes)
            qFatal("cannot write %s", qPrintable(path));
        offsets.push_back(offset);
        offset += bytes;
    }
    return offsets;
}

// Writes "model.onnx" and "model.onnx.data" into `folder`; returns the model's path.
QString writeAcousticModel(const QString& folder)
{
    const std::vector<Weight> weights = acousticWeights();
    const std::string dataName = "model.onnx.data";
    const std::vector<std::int64_t> offsets = writeWeights(QDir(folder).filePath(QString::fromStdString(dataName)), weights);

    TestGraph graph;
    graph.addInput(qm::GigaAMInference::featuresInput, TestGraph::Type::float32, {1, bands, -1});
    graph.addInput(qm::GigaAMInference::featureLengthsInput, TestGraph::Type::int64, {1});
    for (std::size_t i = 0; i < weights.size(); ++i)
        graph.addExternalFloatInitializer(weights[i].name, weights[i].shape, dataName, offsets[i],
                                          elementCount(weights[i].shape) * std::int64_t(sizeof(float)));
    graph.addFloatInitializer("zero", {1}, {0.0f});
    graph.addNode("Conv", {qm::GigaAMInference::featuresInput, "subsampling"}, {"subsampled"});
    graph.addIntsAttribute("strides", {stride});
    graph.addNode("Transpose", {"subsampled"}, {"hidden0"});
    graph.addIntsAttribute("perm", {0, 2, 1});
    for (std::int64_t layer = 0; layer < layers; ++layer) {
        const std::string in = "hidden" + std::to_string(layer);
        const std::string projected = "projected" + std::to_string(layer);
        graph.addNode("MatMul", {in, "layer" + std::to_string(layer)}, {projected});
        graph.addNode("Relu", {projected}, {"hidden" + std::to_string(layer + 1)});
    }
    graph.addNode("MatMul", {"hidden" + std::to_string(layers), "scores"}, {"scored"});
    graph.addNode("LogSoftmax", {"scored"}, {"normalised"});
    graph.addIntAttribute("axis", -1);
    // The frame count is consumed (times zero) so the graph takes both inputs.
    graph.addNode("Cast", {qm::GigaAMInference::featureLengthsInput}, {"length"});
    graph.addIntAttribute("to", 1);
    graph.addNode("Mul", {"length", "zero"}, {"nothing"});
    graph.addNode("Add", {"normalised", "nothing"}, {qm::GigaAMInference::logProbsOutput});
    graph.addOutput(qm::GigaAMInference::logProbsOutput, TestGraph::Type::float32, {1, -1, tokens});

    const QString path = QDir(folder).filePath(QStringLiteral("model.onnx"));
    graph.writeTo(path);
    return path;
}

qm::CTCVocabulary characterVocabulary()
{
    QStringList table;
    for (std::int64_t id = 0; id < tokens - 1; ++id)
        table << QString(QChar(char16_t(u'a' + id % 26)));
    return {table, tokens - 1, qm::CTCVocabulary::Style::characters};
}

void BM_CTCInference(benchmark::State& state)
{
    const double seconds = qm::bench::sized(30.0, 3.0);
    QTemporaryDir folder;
    auto session = qm::OnnxSession::fromFile(writeAcousticModel(folder.path()));
    qm::LogMelFrontEnd frontEnd;
    frontEnd.prepareFrontEnd();
    const qm::CTCVocabulary vocabulary = characterVocabulary();
    const std::vector<float> samples = generatedAudio(seconds);
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::GigaAMInference::runCTC(*session, frontEnd, vocabulary, samples));
    reportRealTimeFactor(state, seconds);
    state.counters["weights"] = double([] {
        std::int64_t count = 0;
        for (const Weight& weight : acousticWeights())
            count += elementCount(weight.shape);
        return count;
    }());
}
BENCHMARK(BM_CTCInference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qm::bench::rounds(3));

// Debian's pocketsphinx-testdata: five LibriVox sentences as 16 kHz mono WAV.
const QString librivox = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox");

void BM_Pocketsphinx(benchmark::State& state)
{
    const QStringList files = QDir(librivox).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        qm::bench::skip(state, "pocketsphinx-testdata is not installed");
        return;
    }
    double seconds = 0;
    for (const QString& file : files)
        seconds += double(QFileInfo(QDir(librivox).filePath(file)).size() - 44) / (2 * sampleRate);
    for (auto _ : state) {
        for (const QString& file : files)
            benchmark::DoNotOptimize(
                qm::AppleSpeechEngine::shared().transcribe(QDir(librivox).filePath(file), QStringLiteral("en")));
    }
    reportRealTimeFactor(state, seconds);
}
BENCHMARK(BM_Pocketsphinx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(qm::bench::rounds(2));

} // namespace

int main(int argc, char** argv)
{
    return qm::bench::runBenchmarks(argc, argv, {}, [] {
        std::printf("log-mel front end: %.0f times real time (target: at least 200)\n", frontEndRealTime);
        return qm::bench::verdict().require(frontEndRealTime >= 200, "the front end at least 200 times real time");
    });
}
