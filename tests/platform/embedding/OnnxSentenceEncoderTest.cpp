// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/EmbeddingTestGraph.h"
#include "platform/embedding/OnnxSentenceEncoder.h"
#include "platform/embedding/WordPieceTokenizer.h"
#include "platform/onnx/OnnxSession.h"
#include "speech/support/TestGraph.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

using test::EmbeddingTestGraph;

std::unique_ptr<OnnxSentenceEncoder> encoder(bool tokenTypes = true, int maximumTokens = 256)
{
    return OnnxSentenceEncoder::fromParts(OnnxSession::fromBytes(EmbeddingTestGraph::graph(tokenTypes)),
                                          std::make_unique<WordPieceTokenizer>(
                                              *WordPieceTokenizer::fromVocabulary(EmbeddingTestGraph::vocabulary)),
                                          maximumTokens);
}

void expectNear(const std::optional<std::vector<double>>& actual, const std::vector<double>& expected)
{
    ASSERT_TRUE(actual);
    ASSERT_EQ(actual->size(), expected.size());
    double squares = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR((*actual)[i], expected[i], 1e-6) << i;
        squares += (*actual)[i] * (*actual)[i];
    }
    EXPECT_NEAR(squares, 1.0, 1e-9);
}

constexpr int cls = 2, sep = 3, sun = 4, moon = 5, unk = 1;

TEST(OnnxSentenceEncoder, AveragesTheTokensOutputsAndScalesToUnitLength)
{
    const auto withTypes = encoder(true);
    ASSERT_TRUE(withTypes);
    // Token type 0 for every token: the type table's second row would show.
    expectNear(withTypes->embed(u"Sun moon"_qs), EmbeddingTestGraph::expected({cls, sun, moon, sep}, true));
    expectNear(withTypes->embed(u"sun, MOON"_qs), EmbeddingTestGraph::expected({cls, sun, unk, moon, sep}, true));

    const auto withoutTypes = encoder(false);
    ASSERT_TRUE(withoutTypes);
    expectNear(withoutTypes->embed(u"moon"_qs), EmbeddingTestGraph::expected({cls, moon, sep}, false));
}

TEST(OnnxSentenceEncoder, CutsATextAtTheTokenLimit)
{
    const auto limited = encoder(true, 4);
    ASSERT_TRUE(limited);
    expectNear(limited->embed(u"sun moon moon moon moon"_qs), EmbeddingTestGraph::expected({cls, sun, moon, sep}));
    // A query of 100,000 characters is cut, not refused.
    QString huge;
    while (huge.size() < 100'000)
        huge += u"moon sun "_qs;
    expectNear(limited->embed(huge), EmbeddingTestGraph::expected({cls, moon, sun, sep}));
}

TEST(OnnxSentenceEncoder, GivesNoVectorForATextWithoutWordPieces)
{
    const auto loaded = encoder();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->embed(QString()));
    EXPECT_FALSE(loaded->embed(u" \n\t"_qs));
}

TEST(OnnxSentenceEncoder, RefusesFilesThatAreNotAnEncoder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString vocabulary = folder.filePath(u"vocab.txt"_qs);
    const QString model = folder.filePath(u"model.onnx"_qs);
    test::TestGraph::writeBytes(vocabulary, EmbeddingTestGraph::vocabulary);
    test::TestGraph::writeBytes(model, EmbeddingTestGraph::graph());
    QString failure;
    EXPECT_TRUE(OnnxSentenceEncoder::load(model, vocabulary, 256, &failure)) << failure.toStdString();

    struct Case {
        const char* what;
        QByteArray model;
        QByteArray vocabulary;
    };
    const QByteArray graph = EmbeddingTestGraph::graph();
    const Case cases[] = {
        {"a damaged graph", graph.left(graph.size() / 2), EmbeddingTestGraph::vocabulary},
        {"a graph with float tokens", EmbeddingTestGraph::graphWithFloatTokens(), EmbeddingTestGraph::vocabulary},
        {"a vocabulary without the frame tokens", graph, "sun\nmoon\n"},
    };
    for (const Case& c : cases) {
        test::TestGraph::writeBytes(model, c.model);
        test::TestGraph::writeBytes(vocabulary, c.vocabulary);
        failure.clear();
        EXPECT_FALSE(OnnxSentenceEncoder::load(model, vocabulary, 256, &failure)) << c.what;
        EXPECT_FALSE(failure.isEmpty()) << c.what;
    }
    EXPECT_FALSE(OnnxSentenceEncoder::load(folder.filePath(u"missing.onnx"_qs), vocabulary, 256));
}

} // namespace
} // namespace qm
