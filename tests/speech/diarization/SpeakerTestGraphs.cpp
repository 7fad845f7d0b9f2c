// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeakerTestGraphs.h"

#include "speech/diarization/SpeakerModelFiles.h"
#include "speech/support/TestGraph.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qm::test {

namespace {

constexpr int rate = 16000;
constexpr int frameSamples = 320;
constexpr double tones[] = {300.0, 600.0, 1500.0, 3000.0};

} // namespace

QByteArray SpeakerTestGraphs::segmentation(int classes)
{
    TestGraph graph;
    graph.addInput("input_values", TestGraph::Type::float32, {1, 1, 160000});
    graph.addInt64Initializer("frame_shape", {3}, {1, framesPerWindow, frameSamples});
    std::vector<float> basis(frameSamples * 8);
    for (int n = 0; n < frameSamples; ++n) {
        for (int t = 0; t < 4; ++t) {
            const double phase = 2 * std::numbers::pi * tones[t] * n / rate;
            basis[std::size_t(n * 8 + 2 * t)] = float(std::cos(phase));
            basis[std::size_t(n * 8 + 2 * t + 1)] = float(std::sin(phase));
        }
    }
    graph.addFloatInitializer("basis", {frameSamples, 8}, basis);
    // Tone energy of a 0.3 tone is (0.3 × 160)² = 2304: 23 points against
    // the 5 of silence.
    std::vector<float> weights(std::size_t(8 * classes), 0.0f);
    for (int row = 0; row < 8; ++row)
        weights[std::size_t(row * classes + (row < 4 ? 1 : 2))] = 0.01f;
    std::vector<float> bias(std::size_t(classes), -1000.0f);
    bias[0] = 5.0f;
    bias[1] = 0.0f;
    bias[2] = 0.0f;
    graph.addFloatInitializer("weights", {8, classes}, weights);
    graph.addFloatInitializer("bias", {classes}, bias);
    graph.addNode("Reshape", {"input_values", "frame_shape"}, {"frames"});
    graph.addNode("MatMul", {"frames", "basis"}, {"projections"});
    graph.addNode("Mul", {"projections", "projections"}, {"energies"});
    graph.addNode("MatMul", {"energies", "weights"}, {"scores"});
    graph.addNode("Add", {"scores", "bias"}, {"logits"});
    graph.addOutput("logits", TestGraph::Type::float32, {1, framesPerWindow, classes});
    return graph.serialized();
}

QByteArray SpeakerTestGraphs::embedding(Voiceprints kind)
{
    TestGraph graph;
    graph.addInput("feats", TestGraph::Type::float32, {1, -1, 80});
    std::vector<float> spread(80 * 256, 0.0f);
    for (int band = 0; band < 80; ++band)
        spread[std::size_t(band * 256 + band)] = 1.0f;
    graph.addFloatInitializer("spread", {80, 256}, spread);
    graph.addFloatInitializer("scale", {1}, {kind == Voiceprints::bandVariance ? 1.0f : 0.0f});
    graph.addNode("Mul", {"feats", "feats"}, {"squares"});
    graph.addNode("ReduceMean", {"squares"}, {"variances"});
    graph.addIntsAttribute("axes", {1});
    graph.addIntAttribute("keepdims", 0);
    graph.addNode("MatMul", {"variances", "spread"}, {"spread_out"});
    graph.addNode("Mul", {"spread_out", "scale"}, {"scaled"});
    if (kind == Voiceprints::notANumber) {
        graph.addNode("Div", {"scaled", "scaled"}, {"embs"}); // 0 / 0
    } else {
        graph.addFloatInitializer("nothing", {1}, {0.0f});
        graph.addNode("Add", {"scaled", "nothing"}, {"embs"});
    }
    graph.addOutput("embs", TestGraph::Type::float32, {1, 256});
    return graph.serialized();
}

void SpeakerTestGraphs::writeStore(const QString& store, Voiceprints kind)
{
    for (const auto& [path, bytes] : {std::pair{SpeakerModelFiles::segmentationPath(store), segmentation()},
                                      std::pair{SpeakerModelFiles::embeddingPath(store), embedding(kind)}}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        TestGraph::writeBytes(path, bytes);
    }
}

std::vector<float> SpeakerTestGraphs::voice(int speaker, double seconds)
{
    const auto count = std::size_t(std::llround(seconds * rate));
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool second = (i / 1600) % 2 == 1; // every 0.1 s
        const double hertz = tones[speaker * 2 + (second ? 1 : 0)];
        samples[i] = float(0.3 * std::sin(2 * std::numbers::pi * hertz * double(i) / rate));
    }
    return samples;
}

std::vector<float> SpeakerTestGraphs::threeTurns()
{
    std::vector<float> samples = voice(0, 4.0);
    const std::vector<float> b = voice(1, 5.0);
    const std::vector<float> a = voice(0, 3.0);
    samples.insert(samples.end(), b.begin(), b.end());
    samples.insert(samples.end(), a.begin(), a.end());
    return samples;
}

} // namespace qm::test
