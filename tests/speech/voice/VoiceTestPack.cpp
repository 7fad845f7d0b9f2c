// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/VoiceTestPack.h"

#include "speech/support/TestGraph.h"

#include <gtest/gtest.h>

#include <QFile>

namespace qm::test {
namespace {

using Type = TestGraph::Type;
// Given for a dimension with no fixed size, such as the batch or the text length.
constexpr std::int64_t any = -1;

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // A failure here leaves this helper only; writeTo() goes on with its next file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

// The two text graphs take the same inputs apart from the name of the style. Neither has a node
// that reads the style, so its values do not affect their results.
void addTextInputs(TestGraph& graph, const char* styleName)
{
    graph.addInput("text_ids", Type::int64, {any, any});
    graph.addInput(styleName, Type::float32, {any, any, any});
    graph.addInput("text_mask", Type::float32, {any, 1, any});
}

TestGraph durationPredictor()
{
    TestGraph graph;
    addTextInputs(graph, "style_dp");
    // The mask is 1 for a real scalar and 0 for padding, so the sum of its absolute values over
    // axes 1 and 2 is the text's length. Without kept dimensions one number per item remains: 12
    // scalars give 12 * 0.125 = 1.5 seconds.
    graph.addNode("ReduceL1", {"text_mask"}, {"length"});
    graph.addIntsAttribute("axes", {1, 2});
    graph.addIntAttribute("keepdims", 0);
    graph.addFloatInitializer("seconds_per_scalar", {1}, {0.125F});
    graph.addNode("Mul", {"length", "seconds_per_scalar"}, {"duration"});
    graph.addOutput("duration", Type::float32, {any});
    return graph;
}

TestGraph textEncoder()
{
    TestGraph graph;
    addTextInputs(graph, "style_ttl");
    // The ids pass straight through, so the result has two dimensions, and vectorEstimator()
    // declares its text_emb input to match.
    graph.addNode("Cast", {"text_ids"}, {"text_emb"});
    graph.addIntAttribute("to", 1); // float
    graph.addOutput("text_emb", Type::float32, {any, any});
    return graph;
}

TestGraph vectorEstimator()
{
    TestGraph graph;
    graph.addInput("noisy_latent", Type::float32, {any, any, any});
    graph.addInput("text_emb", Type::float32, {any, any});
    graph.addInput("style_ttl", Type::float32, {any, any, any});
    graph.addInput("latent_mask", Type::float32, {any, 1, any});
    graph.addInput("text_mask", Type::float32, {any, 1, any});
    graph.addInput("current_step", Type::float32, {any});
    graph.addInput("total_step", Type::float32, {any});
    // The mask has size 1 in its middle dimension, so Add repeats it over the channels. The other
    // five inputs are declared so that a caller can supply them, but no node reads them.
    graph.addNode("Add", {"noisy_latent", "latent_mask"}, {"denoised_latent"});
    graph.addOutput("denoised_latent", Type::float32, {any, any, any});
    return graph;
}

TestGraph vocoder()
{
    TestGraph graph;
    graph.addInput("latent", Type::float32, {any, any, any});
    // Abs before the addition keeps negative noise from lowering a sample below 1: -0.5 becomes
    // 1.5. The shape of the latent is kept.
    graph.addNode("Abs", {"latent"}, {"magnitude"});
    graph.addFloatInitializer("one", {1}, {1.0F});
    graph.addNode("Add", {"magnitude", "one"}, {"wav_tts"});
    graph.addOutput("wav_tts", Type::float32, {any, any, any});
    return graph;
}

QByteArray asciiIndexer()
{
    // The id of a character is its own code point, so 'A' gives 65 and text_emb can be worked out
    // by hand. The table stops at 127.
    QByteArrayList ids;
    for (int i = 0; i < 128; ++i)
        ids.append(QByteArray::number(i));
    return '[' + ids.join(',') + ']';
}

} // namespace

void VoiceTestPack::writeTo(const QString& folder)
{
    // The folder must already exist, since opening a QFile does not create it.
    durationPredictor().writeTo(folder + QStringLiteral("/duration_predictor.onnx"));
    textEncoder().writeTo(folder + QStringLiteral("/text_encoder.onnx"));
    vectorEstimator().writeTo(folder + QStringLiteral("/vector_estimator.onnx"));
    vocoder().writeTo(folder + QStringLiteral("/vocoder.onnx"));
    // These numbers must agree with the constants in VoiceTestPack: a latent step covers 1 * 2 = 2
    // samples, and 2 latent dimensions times the factor 2 make the 4 channels.
    writeText(folder + QStringLiteral("/tts.json"),
              R"({"ae": {"sample_rate": 16, "base_chunk_size": 1}, "ttl": {"chunk_compress_factor": 2, "latent_dim": 2},
                  "tts_version": "test"})");
    writeText(folder + QStringLiteral("/unicode_indexer.json"), asciiIndexer());
    writeText(stylePath(folder), R"({"style_ttl": {"data": [[[0.5, 1.5], [2.5, 3.5]]], "dims": [1, 2, 2], "type": "float32"},
                                     "style_dp": {"data": [[[0.25, 0.75]]], "dims": [1, 1, 2], "type": "float32"}})");
}

QString VoiceTestPack::stylePath(const QString& folder)
{
    // writeTo() uses the same function, so the path a test loads is the one that was written.
    return folder + QStringLiteral("/voice.json");
}

} // namespace qm::test
