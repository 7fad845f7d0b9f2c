// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetTestGraphs.h"

#include "speech/support/TestGraph.h"

#include <QDir>

namespace qm::test {

namespace {

// Builds a miniature speech model in which each token has its own amplitude, together with audio
// to match. The front end averages 160 samples into a feature frame and the encoder averages eight
// of those, so one encoder frame is the mean of 1280 samples. The decoder-joint graph compares
// that mean with each token's amplitude and gives the highest score to the nearest. Graphs,
// vocabulary and audio all take their ids from pieces() and their levels from amplitude(), so they
// stay in step.
constexpr float sharpness = 10000.0f;

// Every `stride` values of a [1, 1, T] float tensor averaged, T floored.
void averagePool(TestGraph& graph, const std::string& in, const std::string& out, std::int64_t stride)
{
    graph.addNode("AveragePool", {in}, {out});
    graph.addIntsAttribute("kernel_shape", {stride});
    graph.addIntsAttribute("strides", {stride});
}

// A [1, 1, T] tensor as [1, width, T], every row equal.
void widen(TestGraph& graph, const std::string& in, const std::string& out, std::int64_t width)
{
    // Tensor names are built from the output's name, so the helper can be used more than once in a
    // graph. [1, T, 1] times a row of ones gives [1, T, width], which is turned back so that
    // frames come last.
    graph.addFloatInitializer(out + "_ones", {1, width}, std::vector<float>(std::size_t(width), 1.0f));
    graph.addNode("Transpose", {in}, {out + "_by_frame"});
    graph.addIntsAttribute("perm", {0, 2, 1});
    graph.addNode("MatMul", {out + "_by_frame", out + "_ones"}, {out + "_wide"});
    graph.addNode("Transpose", {out + "_wide"}, {out});
    graph.addIntsAttribute("perm", {0, 2, 1});
}

// An integer length divided by `divisor`, floored, in the same type.
void divideLength(TestGraph& graph, const std::string& in, const std::string& out, float divisor)
{
    graph.addFloatInitializer(out + "_divisor", {1}, {divisor});
    graph.addNode("Cast", {in}, {out + "_float"});
    graph.addIntAttribute("to", 1);
    graph.addNode("Div", {out + "_float", out + "_divisor"}, {out + "_ratio"});
    // Floors as the pooling does, which drops an incomplete last window, so lengths and tensors
    // agree: 16000 samples give 100 feature frames, and 100 / 8 = 12.5 gives 12 encoder frames.
    // The division is in float32, exact for lengths up to 2^24.
    graph.addNode("Floor", {out + "_ratio"}, {out + "_floor"});
    graph.addNode("Cast", {out + "_floor"}, {out});
    graph.addIntAttribute("to", 7);
}

// -(a - b)² × sharpness
void closeness(TestGraph& graph, const std::string& a, const std::string& b, const std::string& out)
{
    graph.addNode("Sub", {a, b}, {out + "_difference"});
    graph.addNode("Mul", {out + "_difference", out + "_difference"}, {out + "_square"});
    // Zero is the best score. Neighbouring tokens are 0.05 apart, so a wrong one gets at most
    // about -(0.05)² × 10000 = -25. The graph must already hold the "negative_sharpness"
    // initializer.
    graph.addNode("Mul", {out + "_square", "negative_sharpness"}, {out});
}

} // namespace

QStringList ParakeetTestGraphs::pieces()
{
    // The position is the token id, and the blank's id is the size of this list. "ing" has no word
    // mark, so it continues the word before it.
    return {u"▁alpha"_qs, u"▁bravo"_qs, u"▁charlie"_qs, u"▁delta"_qs, u"▁echo"_qs, u"▁foxtrot"_qs,
            u"▁golf"_qs,  u"▁hotel"_qs, u"▁india"_qs,   u"▁juliet"_qs, u"▁kilo"_qs, u"ing"_qs};
}

float ParakeetTestGraphs::amplitude(int id)
{
    // The + 1 keeps id 0 off silence: alpha is 0.05 and "ing", id 11, is 0.6.
    return 0.05f * float(id + 1);
}

QByteArray ParakeetTestGraphs::frontEnd()
{
    TestGraph graph;
    graph.addInput("waveforms", TestGraph::Type::float32, {1, -1});
    graph.addInput("waveforms_lens", TestGraph::Type::int64, {1});
    graph.addInt64Initializer("axis_1", {1}, {1});
    // Adds the channel axis that pooling needs, making [1, N] into [1, 1, N].
    graph.addNode("Unsqueeze", {"waveforms", "axis_1"}, {"signal"});
    averagePool(graph, "signal", "pooled", 160);
    widen(graph, "pooled", "features", 128);
    divideLength(graph, "waveforms_lens", "features_lens", 160.0f);
    graph.addOutput("features", TestGraph::Type::float32, {1, 128, -1});
    graph.addOutput("features_lens", TestGraph::Type::int64, {1});
    return graph.serialized();
}

QByteArray ParakeetTestGraphs::encoder()
{
    TestGraph graph;
    graph.addInput("audio_signal", TestGraph::Type::float32, {1, 128, -1});
    graph.addInput("length", TestGraph::Type::int64, {1});
    // Undoes the front end's widening: the 128 rows are equal, so their mean is the value itself,
    // and the reduced axis stays with size 1.
    graph.addNode("ReduceMean", {"audio_signal"}, {"mean"});
    graph.addIntsAttribute("axes", {1});
    averagePool(graph, "mean", "pooled", 8);
    widen(graph, "pooled", "outputs", dimension);
    divideLength(graph, "length", "encoded_lengths", 8.0f);
    graph.addOutput("outputs", TestGraph::Type::float32, {1, dimension, -1});
    graph.addOutput("encoded_lengths", TestGraph::Type::int64, {1});
    return graph.serialized();
}

// Scores one encoder frame. The duration index must lie in 0 to 4; that entry gets 10 against
// zeros, so each answer, blank or token, advances by the same step.
QByteArray ParakeetTestGraphs::decoderJoint(int durationIndex)
{
    const auto tokens = std::int64_t(pieces().size());
    std::vector<float> centers;
    for (int id = 0; id < tokens; ++id)
        centers.push_back(amplitude(id));
    std::vector<float> centersWithBlank = centers;
    // The blank can itself be the previous target, before any token has been emitted; its centre
    // is silence.
    centersWithBlank.push_back(0.0f);
    std::vector<float> durations(5, 0.0f);
    durations[std::size_t(durationIndex)] = 10.0f;

    TestGraph graph;
    graph.addInput("encoder_outputs", TestGraph::Type::float32, {1, dimension, 1});
    graph.addInput("targets", TestGraph::Type::int32, {1, 1});
    graph.addInput("target_length", TestGraph::Type::int32, {1});
    graph.addInput("input_states_1", TestGraph::Type::float32, {2, -1, 8});
    graph.addInput("input_states_2", TestGraph::Type::float32, {2, -1, 8});
    graph.addFloatInitializer("negative_sharpness", {1}, {-sharpness});
    graph.addFloatInitializer("one", {1}, {1.0f});
    graph.addFloatInitializer("centers", {tokens}, centers);
    graph.addFloatInitializer("centers_with_blank", {tokens + 1}, centersWithBlank);
    graph.addFloatInitializer("zero", {1}, {0.0f});
    graph.addFloatInitializer("durations", {1, 1, 5}, durations);
    graph.addInt64Initializer("scores_shape", {4}, {1, 1, 1, tokens + 1 + 5});

    graph.addNode("ReduceMean", {"encoder_outputs"}, {"value"});
    graph.addIntsAttribute("axes", {1, 2});
    closeness(graph, "value", "centers", "token_scores");
    closeness(graph, "value", "zero", "silence_score");
    // The blank also wins on the value of the token emitted last.
    graph.addNode("Gather", {"centers_with_blank", "targets"}, {"previous_center"});
    closeness(graph, "value", "previous_center", "previous_closeness");
    graph.addNode("Add", {"previous_closeness", "one"}, {"repeat_score"});
    graph.addNode("Max", {"silence_score", "repeat_score"}, {"blank_score"});
    // The order is fixed: 12 tokens, then the blank at index 12, then the 5 durations, 18 scores
    // in all.
    graph.addNode("Concat", {"token_scores", "blank_score", "durations"}, {"all_scores"});
    graph.addIntAttribute("axis", 2);
    graph.addNode("Reshape", {"all_scores", "scores_shape"}, {"outputs"});
    graph.addNode("Identity", {"target_length"}, {"prednet_lengths"});
    // The states pass through unchanged, so the previous target is the one piece of history that
    // affects a score.
    graph.addNode("Identity", {"input_states_1"}, {"output_states_1"});
    graph.addNode("Identity", {"input_states_2"}, {"output_states_2"});
    graph.addOutput("outputs", TestGraph::Type::float32, {1, 1, 1, tokens + 1 + 5});
    graph.addOutput("prednet_lengths", TestGraph::Type::int32, {1});
    graph.addOutput("output_states_1", TestGraph::Type::float32, {2, -1, 8});
    graph.addOutput("output_states_2", TestGraph::Type::float32, {2, -1, 8});
    return graph.serialized();
}

QByteArray ParakeetTestGraphs::vocabulary()
{
    QByteArray text;
    // The blank goes last, so its id matches its place in the decoder's scores.
    const QStringList all = pieces() << u"<blk>"_qs;
    for (int id = 0; id < all.size(); ++id)
        text += all[id].toUtf8() + ' ' + QByteArray::number(id) + '\n';
    return text;
}

void ParakeetTestGraphs::writePack(const QString& folder, int durationIndex)
{
    // The file names are those the tests load by. The duration index affects the decoder-joint
    // graph alone.
    TestGraph::writeBytes(QDir(folder).filePath(u"nemo128.onnx"_qs), frontEnd());
    TestGraph::writeBytes(QDir(folder).filePath(u"encoder-model.int8.onnx"_qs), encoder());
    TestGraph::writeBytes(QDir(folder).filePath(u"decoder_joint-model.int8.onnx"_qs), decoderJoint(durationIndex));
    TestGraph::writeBytes(QDir(folder).filePath(u"vocab.txt"_qs), vocabulary());
}

std::vector<float> ParakeetTestAudio::make(int totalFrames, const std::vector<Piece>& pieces)
{
    std::vector<float> samples(std::size_t(totalFrames) * ParakeetTestGraphs::samplesPerFrame, 0.0f);
    for (const Piece& piece : pieces) {
        const auto first = std::size_t(piece.frame) * ParakeetTestGraphs::samplesPerFrame;
        const auto count = std::size_t(piece.frames) * ParakeetTestGraphs::samplesPerFrame;
        // A piece running past the end is cut off, but it must not start beyond it, as the
        // unsigned subtraction would wrap. Where pieces overlap, the later one in the list
        // overwrites. Alpha on frame 2 for 4 frames fills samples 2560 to 7679 with 0.05.
        std::fill_n(samples.begin() + std::ptrdiff_t(first), std::min(count, samples.size() - first),
                    ParakeetTestGraphs::amplitude(piece.id));
    }
    return samples;
}

} // namespace qm::test
