// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMTestModels.h"

#include "speech/support/TestGraph.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qm::test {

namespace {

// Builds tiny ONNX models and their companion files in memory, keyed by remote path. Both
// factories put their scores into linearModel(), which turns them into a real graph that an ONNX
// runtime can load. The file map is the only state: artifacts(), pins() and writeTo() each walk
// it, so sizes, digests and the bytes on disk agree as long as the map is not changed between
// those calls.
constexpr std::int64_t bands = 64;

// Scores = features (by frame) × weights + bias, over any number of frames;
// the frame count input is consumed (times zero) so both inputs must arrive.
QByteArray linearModel(std::int64_t tokens, const std::vector<float>& weights, const std::vector<float>& bias)
{
    TestGraph graph;
    graph.addInput("features", TestGraph::Type::float32, {1, bands, -1});
    graph.addInput("feature_lengths", TestGraph::Type::int64, {1});
    graph.addFloatInitializer("weights", {bands, tokens}, weights);
    graph.addFloatInitializer("bias", {tokens}, bias);
    graph.addFloatInitializer("zero", {1}, {0.0f});
    graph.addNode("Transpose", {"features"}, {"by_frame"});
    // Features arrive as {1, 64, frames}; swapping the last two axes gives {1, frames, 64}, which
    // MatMul can multiply by the {64, tokens} weights to get one row of scores per frame.
    graph.addIntsAttribute("perm", {0, 2, 1});
    graph.addNode("MatMul", {"by_frame", "weights"}, {"scores"});
    graph.addNode("Add", {"scores", "bias"}, {"biased"});
    graph.addNode("Cast", {"feature_lengths"}, {"length"});
    // ONNX Mul needs both operands of one type, so the int64 length becomes float32 (element type
    // 1) to match "zero".
    graph.addIntAttribute("to", 1);
    graph.addNode("Mul", {"length", "zero"}, {"nothing"});
    graph.addNode("Add", {"biased", "nothing"}, {"log_probs"});
    graph.addOutput("log_probs", TestGraph::Type::float32, {1, -1, tokens});
    return graph.serialized();
}

} // namespace

QString sha256Hex(const QByteArray& contents)
{
    return QString::fromLatin1(QCryptographicHash::hash(contents, QCryptographicHash::Sha256).toHex());
}

SupplyChainManifest::ArtifactSet GigaAMTestModel::artifacts() const
{
    SupplyChainManifest::ArtifactSet set;
    for (auto it = files.begin(); it != files.end(); ++it)
        set.insert(it.key(), {it.key(), it.key(), sha256Hex(it.value()), it.value().size()});
    return set;
}

GigaAMModelPins GigaAMTestModel::pins() const
{
    GigaAMModelPins pins;
    // Both halves get the same repository and digests, so a test can use either model through
    // either half.
    pins.russian.repository = testRepository;
    pins.multilingual.repository = testRepository;
    for (auto it = files.begin(); it != files.end(); ++it) {
        pins.russian.sha256.insert(it.key(), sha256Hex(it.value()));
        pins.multilingual.sha256.insert(it.key(), sha256Hex(it.value()));
    }
    return pins;
}

// Returns void because the fatal ASSERT macros need it; a failed one leaves this function only,
// and the caller runs on.
void GigaAMTestModel::writeTo(const QString& folder) const
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = QDir(folder).filePath(it.key());
        // Keys such as "ctc/validation.json" contain a folder, which must exist before the file
        // can be opened.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(it.value()), it.value().size());
    }
}

GigaAMTestModel GigaAMTestModel::russian()
{
    constexpr std::int64_t tokens = 257;
    std::vector<float> bias(tokens, -100.0f);
    bias[0] = 10.0f;
    bias[256] = 0.0f;
    GigaAMTestModel model;
    // With all weights zero the audio has no effect and each frame scores the bias alone: 10 for
    // id 0, 0 for id 256, -100 for the rest.
    model.files.insert(u"v3_e2e_ctc.int8.onnx"_qs, linearModel(tokens, std::vector<float>(bands * tokens, 0.0f), bias));
    model.files.insert(u"v3_e2e_ctc_vocab.txt"_qs, QByteArray("▁привет 0\nмир 1\n"));
    return model;
}

GigaAMTestModel GigaAMTestModel::multilingualCompact()
{
    constexpr std::int64_t tokens = 71;
    constexpr std::int64_t letterA = 2;
    std::vector<float> weights(bands * tokens, 0.0f);
    // The weights are stored band by band, so band 3 of "a" sits at 3 × 71 + 2 = 215. 1/64 in each
    // band makes the product the mean band value; at the front end's silence floor "a" scores
    // about -20.72 + 10 = -10.72 and loses to id 70, which stays at 0.
    for (std::int64_t band = 0; band < bands; ++band)
        weights[std::size_t(band * tokens + letterA)] = 1.0f / float(bands);
    std::vector<float> bias(tokens, -100.0f);
    bias[letterA] = 10.0f;
    bias[70] = 0.0f;
    GigaAMTestModel model;
    for (const char* path : {"LICENSE", "README.md", "SHA256SUMS", "ctc/multilingual_ctc.yaml", "ctc/validation.json"})
        model.files.insert(QString::fromLatin1(path), QByteArray("test file ") + path);
    model.files.insert(u"ctc/multilingual_ctc.onnx"_qs, linearModel(tokens, weights, bias));
    return model;
}

} // namespace qm::test
