// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMInference.h"

#include "core/Localization.h"
#include "speech/gigaam/GigaAMError.h"
#include "speech/gigaam/LogMelFrontEnd.h"
#include "platform/onnx/OnnxRuntimeError.h"
#include "platform/onnx/OnnxSession.h"
#include "speech/support/TestGraph.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::TestGraph;

constexpr std::int64_t frames = 6;
constexpr std::int64_t bands = LogMelFrontEnd::nMels;
// 6 frames of 10 ms over one 20 ms window: 320 + 5 × 160 samples.
constexpr std::size_t sampleCount = 1120;
constexpr std::int64_t blank = 63;

// A stand-in acoustic model over exactly 6 frames: its scores are the
// features turned frame by frame ([1, 6, 64], the 64 bands as the token
// scores) plus a bias that puts one token far ahead in each frame, and the
// frame count times zero, so both inputs must arrive with their names,
// types and shapes.
TestGraph acousticModel(const std::string& outputName, const std::vector<std::int64_t>& tokens)
{
    std::vector<float> bias(std::size_t(frames * bands), 0.0f);
    for (std::size_t t = 0; t < tokens.size(); ++t)
        bias[t * std::size_t(bands) + std::size_t(tokens[t])] = 100.0f;

    TestGraph graph;
    graph.addInput("features", TestGraph::Type::float32, {1, bands, frames});
    graph.addInput("feature_lengths", TestGraph::Type::int64, {1});
    graph.addFloatInitializer("bias", {1, frames, bands}, bias);
    graph.addFloatInitializer("zero", {1}, {0.0f});
    graph.addNode("Transpose", {"features"}, {"by_frame"});
    graph.addIntsAttribute("perm", {0, 2, 1});
    graph.addNode("Add", {"by_frame", "bias"}, {"biased"});
    graph.addNode("Cast", {"feature_lengths"}, {"length"});
    graph.addIntAttribute("to", 1); // float
    graph.addNode("Mul", {"length", "zero"}, {"nothing"});
    graph.addNode("Add", {"biased", "nothing"}, {outputName});
    graph.addOutput(outputName, TestGraph::Type::float32, {1, frames, bands});
    return graph;
}

CTCVocabulary wordPieces()
{
    QStringList pieces(blank);
    pieces[5] = u"▁при"_qs;
    pieces[6] = u"вет"_qs;
    pieces[7] = u"▁мир"_qs;
    return {pieces, blank, CTCVocabulary::Style::wordPieces};
}

TEST(GigaAMInference, RunsTheModelOverTheFeaturesAndDecodesItsScores)
{
    auto session = OnnxSession::fromBytes(acousticModel("log_probs", {blank, 5, 6, blank, 7, 7}).serialized());
    LogMelFrontEnd frontEnd;
    frontEnd.prepareFrontEnd();
    const std::vector<float> samples(sampleCount, 0.0f);

    const CTCTranscript transcript = GigaAMInference::runCTC(*session, frontEnd, wordPieces(), samples);
    EXPECT_EQ(transcript.text, u"привет мир"_qs);
    // 1120 samples last 70 ms: each of the 6 output frames lasts 70/6 ms.
    const double frame = 0.07 / 6.0;
    ASSERT_EQ(transcript.words.size(), 2u);
    EXPECT_EQ(transcript.words[0].word, u"привет"_qs);
    EXPECT_DOUBLE_EQ(transcript.words[0].start, 1 * frame);
    EXPECT_DOUBLE_EQ(transcript.words[0].end, 3 * frame);
    EXPECT_EQ(transcript.words[1].word, u"мир"_qs);
    EXPECT_DOUBLE_EQ(transcript.words[1].start, 4 * frame);
    // The repeated token of the last frame is not emitted again: the word ends
    // one frame after its one token.
    EXPECT_DOUBLE_EQ(transcript.words[1].end, 5 * frame);
}

TEST(GigaAMInference, AModelWithoutCTCOutputFailsWithCodeFive)
{
    auto session = OnnxSession::fromBytes(acousticModel("logits", {5}).serialized());
    LogMelFrontEnd frontEnd;
    frontEnd.prepareFrontEnd();
    const std::vector<float> samples(sampleCount, 0.0f);
    try {
        GigaAMInference::runCTC(*session, frontEnd, wordPieces(), samples);
        FAIL() << "a model without log_probs ran";
    } catch (const GigaAMError& error) {
        EXPECT_EQ(error.code(), 5);
        EXPECT_STREQ(GigaAMError::domain, "GigaAM");
        EXPECT_EQ(error.message(), u"model returned no CTC output"_qs);
        EXPECT_EQ(localizedForLanguage(error.message(), u"ru"_qs), u"модель не вернула выход CTC"_qs);
    }
}

TEST(GigaAMInference, RuntimeFailuresPassThrough)
{
    // Audio of another length gives another frame count than the model takes.
    auto session = OnnxSession::fromBytes(acousticModel("log_probs", {5}).serialized());
    LogMelFrontEnd frontEnd;
    frontEnd.prepareFrontEnd();
    const std::vector<float> samples(sampleCount + 160, 0.0f);
    EXPECT_THROW(GigaAMInference::runCTC(*session, frontEnd, wordPieces(), samples), OnnxRuntimeError);
}

} // namespace
} // namespace qm
