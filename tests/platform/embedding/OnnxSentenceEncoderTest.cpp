// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/EmbeddingTestGraph.h"
#include "platform/embedding/OnnxSentenceEncoder.h"
#include "platform/embedding/TinyBert.h"
#include "platform/embedding/WordPieceTokenizer.h"
#include "platform/onnx/OnnxSession.h"
#include "speech/support/TestGraph.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace qm {
namespace {

using test::EmbeddingTestGraph;

// Tests that a sentence encoder cuts a text into tokens, runs a graph on them and scales the mean
// of the rows to unit length. Single texts are compared with vectors that EmbeddingTestGraph
// computes by hand, and batches with the same texts embedded alone, also through a tiny BERT whose
// attention would reveal padding. The planning of runs is tested on token counts, with no graph.
// encoderOf joins a graph and a tokenizer in memory, while the tests of loading go through files.
// The fixed vocabulary must parse, as its result is dereferenced at once.
std::unique_ptr<OnnxSentenceEncoder> encoderOf(const QByteArray& graph, int maximumTokens)
{
    return OnnxSentenceEncoder::fromParts(OnnxSession::fromBytes(graph),
                                          std::make_unique<WordPieceTokenizer>(
                                              *WordPieceTokenizer::fromVocabulary(EmbeddingTestGraph::vocabulary)),
                                          maximumTokens);
}

std::unique_ptr<OnnxSentenceEncoder> encoder(bool tokenTypes = true, int maximumTokens = 256)
{
    return encoderOf(EmbeddingTestGraph::graph(tokenTypes), maximumTokens);
}

// The tiny BERT, built from its published weights, whose attention mixes a
// row's tokens: padding that leaked into the attention would show.
struct TinyBertEncoder {
    // Declared before the encoder so that it is destroyed after it: the files stay in place for as
    // long as the encoder may read them.
    QTemporaryDir folder;
    std::unique_ptr<OnnxSentenceEncoder> encoder;

    TinyBertEncoder()
    {
        const test::TinyBert bert;
        const QString weights = folder.filePath(u"model.safetensors"_qs);
        const QString configuration = folder.filePath(u"config.json"_qs);
        const QString vocabulary = folder.filePath(u"vocab.txt"_qs);
        test::TestGraph::writeBytes(weights, bert.safetensors());
        test::TestGraph::writeBytes(configuration, QJsonDocument(bert.configuration()).toJson());
        // Ids follow the lines from 0, so star is 6, and each of the seven ids needs a row in the
        // tiny BERT's table of words.
        test::TestGraph::writeBytes(vocabulary, "[PAD]\n[UNK]\n[CLS]\n[SEP]\nsun\nmoon\nstar\n");
        QString failure;
        encoder = OnnxSentenceEncoder::fromWeights(weights, configuration, vocabulary,
                                                   SentenceTokenizer::Kind::wordPiece, test::TinyBert::positions,
                                                   &failure);
        // A constructor cannot use ASSERT, which returns from the function, so the test that
        // creates this checks `encoder` once more before using it.
        EXPECT_TRUE(encoder) << failure.toStdString();
    }
};

// An ASSERT in here ends only this helper; the calling test goes on with its next line.
void expectNear(const std::optional<std::vector<double>>& actual, const std::vector<double>& expected)
{
    ASSERT_TRUE(actual);
    ASSERT_EQ(actual->size(), expected.size());
    double squares = 0.0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR((*actual)[i], expected[i], 1e-6) << i;
        squares += (*actual)[i] * (*actual)[i];
    }
    // The length is held to a tighter bound than the elements. 1e-9 is finer than a float can
    // resolve near 1, so the scaling has to be done in double.
    EXPECT_NEAR(squares, 1.0, 1e-9);
}

// These are the line numbers, from 0, of the tokens in EmbeddingTestGraph's vocabulary, and must
// change with it.
constexpr int cls = 2, sep = 3, sun = 4, moon = 5, unk = 1;

TEST(OnnxSentenceEncoder, AveragesTheTokensOutputsAndScalesToUnitLength)
{
    const auto withTypes = encoder(true);
    ASSERT_TRUE(withTypes);
    // Token type 0 for every token: the type table's second row would show.
    expectNear(withTypes->embed(u"Sun moon"_qs), EmbeddingTestGraph::expected({cls, sun, moon, sep}, true));
    // The comma is a token of its own that the vocabulary lacks, so it counts as [UNK] in the
    // mean, and capitals make no difference.
    expectNear(withTypes->embed(u"sun, MOON"_qs), EmbeddingTestGraph::expected({cls, sun, unk, moon, sep}, true));

    const auto withoutTypes = encoder(false);
    ASSERT_TRUE(withoutTypes);
    expectNear(withoutTypes->embed(u"moon"_qs), EmbeddingTestGraph::expected({cls, moon, sep}, false));
}

TEST(OnnxSentenceEncoder, EmbedsSeveralTextsInPaddedRunsAsEachAlone)
{
    QString longText;
    // Every third word is moon, which makes 50 of them and 100 times sun: 152 tokens with [CLS]
    // and [SEP].
    for (int i = 0; i < 150; ++i)
        longText += i % 3 ? u"sun "_qs : u"moon "_qs;
    // The two texts without words stand between the others, so a vector handed back to the wrong
    // text would show. The first 40 characters of the long text are three times "moon sun sun "
    // and a lone m, which becomes [UNK].
    const QStringList rowsOfAllLengths{u"moon"_qs, longText, QString(), u"sun, moon sun"_qs, u" \t"_qs,
                                       longText.left(40), u"sun"_qs};
    TinyBertEncoder tinyBert;
    ASSERT_TRUE(tinyBert.encoder);
    struct Case {
        const char* what;
        std::unique_ptr<OnnxSentenceEncoder> encoder;
        int paddedTokensPerRun; // 0: the default
        QStringList texts;
    };
    // Not const, and walked by plain reference below, because each case owns its encoder and
    // setPaddedTokensPerRun changes it.
    Case cases[] = {
        {"rows of 3 to 256 tokens in one run", encoder(), 0, rowsOfAllLengths},
        {"the same rows split over runs of at most 256 tokens", encoder(), 256, rowsOfAllLengths},
        {"a graph that takes one row per run", encoderOf(EmbeddingTestGraph::graphOfOneRow(), 256), 0,
         rowsOfAllLengths},
        {"an encoder whose attention sees the padding",
         std::move(tinyBert.encoder), 0,
         {u"sun"_qs, u"star moon sun star moon sun"_qs, QString(), u"moon star"_qs, u"star"_qs}},
    };
    for (Case& c : cases) {
        ASSERT_TRUE(c.encoder) << c.what;
        if (c.paddedTokensPerRun)
            c.encoder->setPaddedTokensPerRun(c.paddedTokensPerRun);
        const auto batched = c.encoder->embed(c.texts);
        ASSERT_EQ(batched.size(), std::size_t(c.texts.size())) << c.what;
        for (qsizetype i = 0; i < c.texts.size(); ++i) {
            const auto alone = c.encoder->embed(c.texts[i]);
            // A text without words must have no vector in the batch either. Such texts are then
            // skipped, as there is nothing to compare.
            ASSERT_EQ(batched[std::size_t(i)].has_value(), alone.has_value()) << c.what << ", text " << i;
            if (!alone)
                continue;
            ASSERT_EQ(batched[std::size_t(i)]->size(), alone->size());
            for (std::size_t k = 0; k < alone->size(); ++k)
                EXPECT_NEAR((*batched[std::size_t(i)])[k], (*alone)[k], 1e-5) << c.what << ", text " << i;
        }
    }
    // The long text's vector is its own tokens' mean, not its run's padding.
    expectNear(encoder()->embed(rowsOfAllLengths)[0], EmbeddingTestGraph::expected({cls, moon, sep}));
}

TEST(OnnxSentenceEncoder, PlansRunsLongestFirstWithinTheTokenBound)
{
    struct Case {
        std::vector<std::size_t> counts;
        std::size_t bound;
        std::vector<std::vector<std::size_t>> runs;
    };
    // The counts include the two frame tokens, so texts of two or fewer are left out. The rest go
    // longest first, equal ones by index, and a run costs its rows times its longest count. With a
    // bound of 512, two texts of 256 fill a run, and 40, 10 and 3 share the next at 3 * 40 = 120.
    // Adding the 5 to the 300 would cost 2 * 300, so each runs alone.
    const Case cases[] = {
        {{}, 2048, {}},
        {{2, 0, 1}, 2048, {}},                             // frames alone: nothing to run
        {{10, 256, 40, 256, 3}, 512, {{1, 3}, {2, 0, 4}}}, // two of 256, then the short ones
        {{128, 128, 128, 128, 128}, 256, {{0, 1}, {2, 3}, {4}}},
        {{300, 5}, 256, {{0}, {1}}},                       // a text over the bound runs alone
        {{7, 9, 8}, 0, {{1}, {2}, {0}}},                   // no bound: one row per run
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnnxSentenceEncoder::runsFor(c.counts, c.bound), c.runs);
}

TEST(OnnxSentenceEncoder, CutsATextAtTheTokenLimit)
{
    // The limit of 4 includes [CLS] and [SEP], which leaves room for two words. The closing [SEP]
    // is kept when the text is cut.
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
    // Only the frame tokens would be left to average, and their mean would be the same for every
    // empty text, so there is no vector at all.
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
    // The intact pair loads first, which shows that the refusals below come from what each case
    // changes and not from the way the files are set up.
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
        // Both files are written anew for each case, so the damage of one case does not reach the
        // next.
        test::TestGraph::writeBytes(model, c.model);
        test::TestGraph::writeBytes(vocabulary, c.vocabulary);
        // The string is shared by all the cases, so it is emptied first; otherwise an earlier
        // reason could pass for this one's.
        failure.clear();
        EXPECT_FALSE(OnnxSentenceEncoder::load(model, vocabulary, 256, &failure)) << c.what;
        EXPECT_FALSE(failure.isEmpty()) << c.what;
    }
    EXPECT_FALSE(OnnxSentenceEncoder::load(folder.filePath(u"missing.onnx"_qs), vocabulary, 256));
}

} // namespace
} // namespace qm
