// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/EmbeddingTestGraph.h"

#include "speech/support/TestGraph.h"

#include <cmath>

namespace qm::test {

// Builds small ONNX graphs that look up a table row for each token, and works out by hand the
// vector an encoder should pool from them. The tables are shared: build writes them into the graph
// and expected sums the same rows, so both sides follow a change. A token's id is its line in the
// vocabulary, counted from 0, so the lines and rows must keep the same order: sun is 4 and has the
// row 0, 3, 0.
const char EmbeddingTestGraph::vocabulary[] = "[PAD]\n[UNK]\n[CLS]\n[SEP]\nsun\nmoon\n";
const std::vector<float> EmbeddingTestGraph::tokenRows{0, 0, 0, 1, 1, 1, 2, 0, 0, 0, 0, 4, 0, 3, 0, 5, 5, 0};
// The 100s of type 1 would swamp a result if a token got that type by mistake.
const std::vector<float> EmbeddingTestGraph::tokenTypeRows{0.5f, 0, 0, 100, 100, 100};

namespace {

QByteArray build(TestGraph::Type tokenType, bool tokenTypes, std::int64_t rows = -1)
{
    TestGraph graph;
    graph.addInput("input_ids", tokenType, {rows, -1});
    // No node reads the mask, so the rows of padding come out like any others and the encoder has
    // to leave them out itself.
    graph.addInput("attention_mask", TestGraph::Type::int64, {rows, -1});
    graph.addFloatInitializer("rows", {6, EmbeddingTestGraph::width}, EmbeddingTestGraph::tokenRows);
    if (tokenTypes) {
        graph.addInput("token_type_ids", TestGraph::Type::int64, {rows, -1});
        graph.addFloatInitializer("typeRows", {2, EmbeddingTestGraph::width}, EmbeddingTestGraph::tokenTypeRows);
        graph.addNode("Gather", {"rows", "input_ids"}, {"words"});
        graph.addNode("Gather", {"typeRows", "token_type_ids"}, {"kinds"});
        graph.addNode("Add", {"words", "kinds"}, {"last_hidden_state"});
    } else {
        graph.addNode("Gather", {"rows", "input_ids"}, {"last_hidden_state"});
    }
    graph.addOutput("last_hidden_state", TestGraph::Type::float32, {rows, -1, EmbeddingTestGraph::width});
    return graph.serialized();
}

} // namespace

QByteArray EmbeddingTestGraph::graph(bool tokenTypes)
{
    return build(TestGraph::Type::int64, tokenTypes);
}

QByteArray EmbeddingTestGraph::graphOfOneRow()
{
    return build(TestGraph::Type::int64, true, 1);
}

QByteArray EmbeddingTestGraph::graphWithFloatTokens()
{
    TestGraph graph;
    graph.addInput("input_ids", TestGraph::Type::float32, {1, -1});
    graph.addInput("attention_mask", TestGraph::Type::int64, {1, -1});
    // Gather takes only integer indices, so Identity passes the floats through and the graph stays
    // valid apart from its input type.
    graph.addNode("Identity", {"input_ids"}, {"last_hidden_state"});
    graph.addOutput("last_hidden_state", TestGraph::Type::float32, {1, -1});
    return graph.serialized();
}

// For ids 2, 4, 3 with types the rows sum to 3.5, 3, 4, and scaling gives about 0.573, 0.492,
// 0.655. The ids must not be empty, as the sum is divided by their count.
std::vector<double> EmbeddingTestGraph::expected(const std::vector<int>& ids, bool tokenTypes)
{
    std::vector<double> mean(width, 0.0);
    for (const int id : ids)
        for (int i = 0; i < width; ++i)
            mean[std::size_t(i)] += tokenRows[std::size_t(id * width + i)] + (tokenTypes ? tokenTypeRows[std::size_t(i)] : 0.0f);
    double squares = 0.0;
    for (double& value : mean) {
        value /= double(ids.size());
        squares += value * value;
    }
    for (double& value : mean)
        value /= std::sqrt(squares);
    return mean;
}

} // namespace qm::test
