// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SemanticSearch.h"

#include "ScriptedEmbeddingProvider.h"
#include "base/CancellationError.h"
#include "library/DocumentChunker.h"
#include "library/LexicalScoring.h"
#include "library/StableIdentifier.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace qm {
namespace {

using test::ScriptedEmbeddingProvider;
using Strategy = AssistantRAGRetrieval::Strategy;

// The prefix turns id "a" into source id "src_a", which is the form the tests expect in their
// results. Without a title the display name is empty and adds no words to match.
AssistantRAGDocument document(const QString& id, const QString& text, const QString& title = QString())
{
    AssistantRAGSource source;
    source.id = "src_" + id;
    source.displayName = title;
    source.kind = AssistantRAGSource::Kind::document;
    return {source, text};
}

// Filler of five-letter words in sentences; replacing one word with another of
// five letters keeps every passage boundary where it was.
QString filler(int words)
{
    // Words repeat every 8 and sentences end every 12 words. A sentence takes 11 × 6 + 7 = 73
    // characters, so 3,000 words make 250 sentences and 18,250 characters.
    static const QStringList pool = {"lorem", "ipsum", "dolor", "amets", "elits", "sedid", "tempo", "magna"};
    QString text;
    for (int i = 0; i < words; ++i) {
        text += pool[i % pool.size()];
        text += (i % 12 == 11) ? QStringLiteral(". ") : QStringLiteral(" ");
    }
    return text;
}

// `word` written over the middle of each given passage of `text`.
QString withWordInPassages(QString text, const QString& word, const std::vector<int>& passages)
{
    // The passages are located once, in the text as given. Their offsets stay right through the
    // loop only because each replacement keeps the length, so `word` must have five letters.
    // Passage numbers start at 0, and `at` throws for one that does not exist.
    const auto chunks = chunking::locatedChunks(text, 2200, 240);
    for (const int index : passages) {
        const LocatedChunk& chunk = chunks.at(static_cast<std::size_t>(index));
        // Looks for the first space from the passage's midpoint and steps one past it, to the
        // start of a word. Filler ends in a space, so the search finds one.
        const qsizetype middle = text.indexOf(' ', (chunk.startUTF16Offset + chunk.endUTF16Offset) / 2) + 1;
        text.replace(middle, word.size(), word);
    }
    return text;
}

// Common ground of the retrieval tests: engines built on a scripted provider and on device
// conditions that a test can change while it runs.
class PassageRetrievalTest : public ::testing::Test {
protected:
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    // Shared with the engines through the pointer, so a test may script vectors, languages or
    // callbacks after an engine has been made.
    std::shared_ptr<ScriptedEmbeddingProvider> embeddings = std::make_shared<ScriptedEmbeddingProvider>();
    // Read through a callback and not copied into the engine; assigning to it is enough to change
    // what an engine sees next.
    DeviceConditions conditions;

    // Each call builds a new search without a cache file, so nothing warmed or cached by an
    // earlier engine reaches the next one. A null provider means the scripted one here, not words
    // alone; for that a test must construct SemanticSearch itself.
    std::unique_ptr<SemanticSearch> engine(std::shared_ptr<const EmbeddingProvider> provider = nullptr)
    {
        return std::make_unique<SemanticSearch>(
            SemanticSearch::Options{std::nullopt, provider ? provider : embeddings, [this] { return conditions; }},
            *coordinator);
    }

    // "orbital mechanics" over one document per similarity, d0, d1, ..., each
    // sharing no word with it and scripted at that cosine to it.
    AssistantRAGRetrieval retrieveBySimilarities(const std::vector<double>& similarities)
    {
        // Replaces the whole script, so passages of a longer earlier case do not linger.
        embeddings->vectors = {{"orbital mechanics", {1, 0}}};
        std::vector<AssistantRAGDocument> documents;
        for (std::size_t i = 0; i < similarities.size(); ++i) {
            const QString text = "passage number " + QString::number(i);
            documents.push_back(document("d" + QString::number(i), text));
            // The query is the unit vector (1, 0), and each passage is scripted at the given
            // cosine to it. The key must equal the document's text exactly, and the documents have
            // no title that could alter it.
            embeddings->vectors.insert(text, ScriptedEmbeddingProvider::withSimilarity(similarities[i]));
        }
        return engine()->retrieveChunks("orbital mechanics", documents, 8, 3, 20000);
    }
};

TEST_F(PassageRetrievalTest, ShortQueriesAndNoDocumentsReturnAnEmptyResultAtOnce)
{
    auto search = engine();
    const std::vector<AssistantRAGDocument> documents = {document("a", "some text here")};
    const AssistantRAGRetrieval empty{"x", {}, Strategy::sparseOnly, 0, false};
    // The query is trimmed to "x" before it is judged too short, and the result carries the
    // trimmed form. Comparing the whole struct also pins the strategy, the count of 0 and the
    // truncation flag.
    EXPECT_EQ(search->retrieveChunks("  x \n", documents, 8, 3, 20000), empty);
    EXPECT_EQ(search->retrieveChunks("text", {}, 8, 3, 20000).matches.size(), 0u);
    EXPECT_EQ(search->retrieveChunks("text", {document("w", " \n\t ")}, 8, 3, 20000),
              (AssistantRAGRetrieval{"text", {}, Strategy::sparseOnly, 0, false}));
    // The two earlier calls return before any cutting, even though the first was given a document
    // with text. The blank one is cut, yields no passage and still counts.
    EXPECT_EQ(search->documentsCut(), 1u) << "only the blank document was cut";
}

// Constructs the search directly, because engine() would put the scripted provider in place of a
// null one.
TEST_F(PassageRetrievalTest, TheDefaultProviderRanksByWordsAlone)
{
    SemanticSearch search(SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
    const auto retrieval = search.retrieveChunks(
        "  quarterly budget ", {document("a", "the quarterly budget meeting"), document("b", "unrelated words")}, 8, 3,
        20000);
    EXPECT_EQ(retrieval.query, "quarterly budget");
    EXPECT_EQ(retrieval.strategy, Strategy::sparseOnly);
    ASSERT_EQ(retrieval.matches.size(), 1u);
    const AssistantRAGRetrievedChunk& match = retrieval.matches[0];
    EXPECT_EQ(match.sparseRank, 1);
    EXPECT_FALSE(match.denseRank.has_value());
    // The passage has a rank in one list only. 1/61 is what reciprocal rank fusion gives rank 1
    // with its usual constant of 60: 1 / (60 + 1).
    EXPECT_DOUBLE_EQ(match.score, 1.0 / 61);
    EXPECT_EQ(match.chunk.text, "the quarterly budget meeting");
    // The id is derived from the source id, the passage's index, its start and end offsets and its
    // text. The text is 28 UTF-16 units long and forms one passage, hence index 0 and offsets 0
    // and 28.
    EXPECT_EQ(match.chunk.id, makeStableIdentifier("chk", {"src_a", "0", "0", "28", "the quarterly budget meeting"}));
    EXPECT_EQ(match.citation, AssistantRAGCitation::make(match.chunk, "the quarterly budget meeting"));
    EXPECT_EQ(retrieval.contextCharacterCount, 28);
    // Document b shares no word with the query, so it was no candidate. Leaving it out does not
    // count as truncation, unlike a passage that matches and is then refused.
    EXPECT_FALSE(retrieval.wasTruncated);
}

TEST_F(PassageRetrievalTest, LimitsAreClamped)
{
    std::vector<AssistantRAGDocument> many;
    for (int i = 0; i < 20; ++i)
        many.push_back(document(QString::number(i), "a note about walnuts number " + QString::number(i)));
    // Five passages hold the word and no two of them are neighbours. More than three could
    // therefore be taken from this document, which makes the limit per document visible.
    const QString longText = withWordInPassages(filler(3000), "walnu", {0, 2, 4, 6, 8});
    // In each row one limit lies outside its range, and the others are wide enough not to decide
    // the count. In the last row three passages cut at 2,200 could not fit a budget of 1,000, so
    // getting three shows that the budget was raised.
    const struct {
        const char* name;
        std::vector<AssistantRAGDocument> documents;
        int matches;
        int perDocument;
        int budget;
        std::size_t expected;
    } cases[] = {
        {"0 matches become 1", many, 0, 3, 20000, 1},
        {"20 matches become 8", many, 20, 3, 20000, 8},
        {"0 per document becomes 1", {document("long", longText)}, 8, 0, 20000, 1},
        {"5 per document becomes 3", {document("long", longText)}, 8, 5, 20000, 3},
        {"a budget of 1,000 becomes 18,000", {document("long", longText)}, 8, 3, 1000, 3},
    };
    for (const auto& c : cases) {
        // The query carries both words: "walnuts" finds the short notes, "walnu" the marked
        // passages of the long text, so one call serves all rows.
        const auto retrieval = engine()->retrieveChunks("walnuts walnu", c.documents, c.matches, c.perDocument, c.budget);
        EXPECT_EQ(retrieval.matches.size(), c.expected) << c.name;
        EXPECT_LE(retrieval.contextCharacterCount, 24000) << c.name;
    }
}

TEST_F(PassageRetrievalTest, NeighbouringPassagesOfOneDocumentAreNotBothTaken)
{
    // An empty set does not mean that nothing is expected. It marks the row where one passage is
    // wanted but either of the two will do.
    const struct {
        std::vector<int> passages;
        std::set<std::int64_t> expectedIndices;
    } cases[] = {
        {{4, 5}, {}},     // one of the two, whichever ranks first
        {{4, 6}, {4, 6}}, // two apart: both
    };
    for (const auto& c : cases) {
        const QString text = withWordInPassages(filler(3000), "zebra", c.passages);
        const auto retrieval = engine()->retrieveChunks("zebra", {document("d", text)}, 8, 3, 20000);
        std::set<std::int64_t> indices;
        for (const auto& match : retrieval.matches)
            indices.insert(match.chunk.location.chunkIndex);
        // Both passages hold the word once and rank almost alike, so which one wins is left open;
        // what is fixed is that the other is dropped.
        if (c.expectedIndices.empty()) {
            ASSERT_EQ(indices.size(), 1u);
            EXPECT_TRUE(*indices.begin() == 4 || *indices.begin() == 5);
        } else {
            EXPECT_EQ(indices, c.expectedIndices);
        }
    }
}

// The query has six significant terms. Document "one" shares a single one of them and is refused,
// while "two" shares apples and bananas and is taken. The refused passage did match a word, which
// is why the result is marked as truncated.
TEST_F(PassageRetrievalTest, ManySignificantQueryTermsNeedTwoSharedForLexicalSupport)
{
    const auto retrieval = engine()->retrieveChunks(
        "apples bananas cherries damsons elders figs",
        {document("one", "apples grow here"), document("two", "apples and bananas grow here")}, 8, 3, 20000);
    ASSERT_EQ(retrieval.matches.size(), 1u);
    EXPECT_EQ(retrieval.matches[0].chunk.source.id, "src_two");
    EXPECT_TRUE(retrieval.wasTruncated);
}

// A retrieval that takes nothing must still save the cache. The vector stored beforehand makes the
// cache dirty, so the file and the cleared flag afterwards show that the save took place on this
// path too.
TEST_F(PassageRetrievalTest, AQueryWithoutSignificantTermsTakesNothingButStillTrimsTheCache)
{
    // Declared before the search, so the folder is removed only after the search has been
    // destroyed.
    QTemporaryDir folder;
    const QString cacheFile = folder.filePath("cache.plist");
    SemanticSearch search(SemanticSearch::Options{cacheFile, embeddings, {}}, *coordinator);
    search.storeCachedVector("unsaved", {1.0});
    const auto retrieval = search.retrieveChunks("the and", {document("a", "the and the and")}, 8, 3, 20000);
    EXPECT_TRUE(retrieval.matches.empty());
    EXPECT_TRUE(retrieval.wasTruncated);
    EXPECT_TRUE(QFile::exists(cacheFile));
    EXPECT_FALSE(search.cacheIsDirty());
}

TEST_F(PassageRetrievalTest, MeaningAloneNeedsAClearBestMatch)
{
    // The rows bracket the rules. A lone passage needs 0.62. A runner-up 0.05 behind leaves the
    // best at 0.70 acceptable, one 0.03 behind does not. At 0.80 a close runner-up no longer
    // blocks the best but is not taken itself. An exact tie is refused at 0.70 and taken whole at
    // 0.77.
    const struct {
        const char* name;
        std::vector<double> similarities; // of the documents d0, d1, ...
        std::set<QString> taken;
    } cases[] = {
        {"0.70 over 0.65", {0.70, 0.65}, {"src_d0"}},
        {"0.70 over 0.67", {0.70, 0.67}, {}},
        {"0.80 over 0.79", {0.80, 0.79}, {"src_d0"}},
        {"a single 0.62", {0.62}, {"src_d0"}},
        {"a single 0.61", {0.61}, {}},
        {"0.75 below the top", {0.90, 0.75, 0.10}, {"src_d0"}},
        {"a tie at 0.70", {0.70, 0.70}, {}},
        {"a tie at 0.77", {0.77, 0.77}, {"src_d0", "src_d1"}},
    };
    for (const auto& c : cases) {
        const auto retrieval = retrieveBySimilarities(c.similarities);
        // The strategy tells how the ranking was done, not whether something was found: it stays
        // hybrid in the rows that take nothing.
        EXPECT_EQ(retrieval.strategy, Strategy::hybrid) << c.name;
        std::set<QString> taken;
        for (const auto& match : retrieval.matches) {
            taken.insert(match.chunk.source.id);
            // No word is shared, so a sparse rank here would mean that the passage was supported
            // by something other than its meaning.
            EXPECT_FALSE(match.sparseRank.has_value()) << c.name;
            EXPECT_TRUE(match.denseRank.has_value()) << c.name;
        }
        EXPECT_EQ(taken, c.taken) << c.name;
    }
}

TEST_F(PassageRetrievalTest, MeaningAloneHoldsToTheThresholdsOfTheQuerysModels)
{
    // The first threshold governs a lone passage, the second a tie. With {0.40, 0.60} a single
    // 0.45 passes and 0.39 fails, while two at 0.58 fail although each would pass alone. In the
    // last row "en" keeps the defaults, which refuse 0.45, so the thresholds of "ru" decide.
    const struct {
        const char* name;
        QHash<QString, MeaningThresholds> thresholds;
        std::vector<double> similarities;
        std::set<QString> taken;
    } cases[] = {
        {"a single 0.45 under the defaults", {}, {0.45}, {}},
        {"a single 0.45 from 0.40", {{"en", {0.40, 0.60}}}, {0.45}, {"src_d0"}},
        {"a single 0.39 from 0.40", {{"en", {0.40, 0.60}}}, {0.39}, {}},
        {"a tie at 0.62 from 0.60", {{"en", {0.40, 0.60}}}, {0.62, 0.62}, {"src_d0", "src_d1"}},
        {"a tie at 0.58 from 0.60", {{"en", {0.40, 0.60}}}, {0.58, 0.58}, {}},
        // The question is Russian with Latin letters: both models' runtimes,
        // and the more lenient thresholds of the two.
        {"two models, the lenient one", {{"ru", {0.40, 0.60}}}, {0.45}, {"src_d0"}},
    };
    for (const auto& c : cases) {
        embeddings->languages = {"en", "ru"};
        embeddings->dominant = "ru";
        // Assigned anew for each row, an empty set included, so the thresholds of the row before
        // do not carry over.
        embeddings->thresholds = c.thresholds;
        const auto retrieval = retrieveBySimilarities(c.similarities);
        std::set<QString> taken;
        for (const auto& match : retrieval.matches)
            taken.insert(match.chunk.source.id);
        EXPECT_EQ(taken, c.taken) << c.name;
    }
}

TEST_F(PassageRetrievalTest, HotOrPowerSavingMachinesRankByWordsAlone)
{
    // Both documents are scripted at cosine 1 to the query, but only "orbital notes" shares a word
    // with it. "far away" can be found by meaning alone, so the count of matches, 2 or 1, shows
    // whether vectors were used.
    embeddings->vectors = {{"orbital mechanics", {1, 0}}, {"orbital notes", {1, 0}}, {"far away", {1, 0}}};
    const std::vector<AssistantRAGDocument> documents = {document("a", "orbital notes"), document("b", "far away")};
    // Fair heat still allows vectors, while serious heat or power saving alone is enough to turn
    // them off.
    const struct {
        DeviceConditions conditions;
        Strategy strategy;
        std::size_t matches;
    } cases[] = {
        {{DeviceConditions::ThermalState::fair, false}, Strategy::hybrid, 2},
        {{DeviceConditions::ThermalState::serious, false}, Strategy::sparseOnly, 1},
        {{DeviceConditions::ThermalState::nominal, true}, Strategy::sparseOnly, 1},
    };
    for (const auto& c : cases) {
        // Set before the retrieval, which reads it through the callback handed over in engine().
        conditions = c.conditions;
        const auto retrieval = engine()->retrieveChunks("orbital mechanics", documents, 8, 3, 20000);
        EXPECT_EQ(retrieval.strategy, c.strategy);
        EXPECT_EQ(retrieval.matches.size(), c.matches);
    }
}

// Computes the lexical ranking a second time over all passages in the plain way and holds the
// ranks reported by the engine against it.
TEST_F(PassageRetrievalTest, LexicalRanksAgreeWithPlainBm25OverEveryPassage)
{
    std::vector<AssistantRAGDocument> documents = {
        document("a", withWordInPassages(filler(1500), "otter", {0, 2}), "Otter notes"),
        document("b", withWordInPassages(filler(900), "otter", {1}), "River"),
        document("c", "otter otter tempo", "")};
    std::vector<LexicalDocument> plain;
    for (const auto& doc : documents) {
        // The cutting sizes must be the engine's own; with others the offsets and texts would
        // differ, and so would the ids by which the two rankings are compared.
        for (const LocatedChunk& chunk : chunking::locatedChunks(doc.text, 2200, 240)) {
            plain.push_back({makeStableIdentifier("chk", {doc.source.id, QString::number(chunk.index),
                                                          QString::number(chunk.startUTF16Offset),
                                                          QString::number(chunk.endUTF16Offset), chunk.text}),
                             chunk.text, doc.source.displayName});
        }
    }
    const auto scores = bm25Scores("otter tempo", plain, *coordinator, {});
    std::vector<std::pair<double, QString>> ranked;
    for (auto it = scores.cbegin(); it != scores.cend(); ++it)
        ranked.emplace_back(it.value(), it.key());
    // Equal scores are ordered by id. Without this second key tied passages could stand in another
    // order than the engine's, and the comparison by rank would fail.
    std::sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first > y.first : x.second < y.second;
    });
    const auto retrieval = engine()->retrieveChunks("otter tempo", documents, 8, 3, 24000);
    ASSERT_FALSE(retrieval.matches.empty());
    for (const auto& match : retrieval.matches) {
        ASSERT_TRUE(match.sparseRank.has_value());
        // Ranks start at 1, hence the subtraction. The passage is looked up by its reported rank
        // and not by its place in the matches, because the limits on neighbours and per document
        // may leave gaps between the ranks taken.
        EXPECT_EQ(ranked.at(static_cast<std::size_t>(*match.sparseRank - 1)).second, match.chunk.id);
    }
}

// The copies give passages with the same stable id, as source, offsets and text are equal. The
// second is passed over as a repeat and not as a refused match, so the result is not marked as
// truncated.
TEST_F(PassageRetrievalTest, TheSameDocumentPassedTwiceKeepsItsFirstPassages)
{
    const auto doc = document("a", "the walnut harvest");
    const auto retrieval = engine()->retrieveChunks("walnut", {doc, doc}, 8, 3, 20000);
    ASSERT_EQ(retrieval.matches.size(), 1u);
    EXPECT_FALSE(retrieval.wasTruncated);
}

TEST_F(PassageRetrievalTest, ACancelledRetrievalReleasesThePermit)
{
    std::stop_source stop;
    embeddings->vectors = {{"walnut", {1, 0}}};
    // Lets the query's own vector through and asks to stop at the first passage, so the
    // cancellation falls in the middle of the embedding work and not before it starts.
    embeddings->onVector = [&](const QString& text) {
        if (text != "walnut")
            stop.request_stop();
    };
    std::vector<AssistantRAGDocument> documents;
    for (int i = 0; i < 40; ++i)
        documents.push_back(document(QString::number(i), "walnut " + QString::number(i)));
    EXPECT_THROW(engine()->retrieveChunks("walnut", documents, 8, 3, 20000, stop.get_token()), CancellationError);
    // After the exception no permit may be held or waited for; a permit left behind would keep
    // later work on the same coordinator waiting.
    EXPECT_FALSE(coordinator->queueStatus().active.has_value());
    EXPECT_TRUE(coordinator->queueStatus().waiting.empty());
}

// Adds nothing to its base; it gives the tests of the warm index a suite name of their own.
class WarmIndexTest : public PassageRetrievalTest {};

TEST_F(WarmIndexTest, ServesUnchangedDocumentsWithoutCuttingAndGivesTheUncachedResults)
{
    std::vector<AssistantRAGDocument> documents;
    for (int i = 0; i < 12; ++i) {
        // Documents 0, 3, 6 and 9 hold "otter", the others "heron", in turn in passage 0 and
        // passage 1. The shortest has 600 words, 50 sentences of 73 characters, so 3,650
        // characters, which is past one passage of 2,200 and leaves a passage 1 to write into.
        documents.push_back(document(QString::number(i),
                                     withWordInPassages(filler(600 + 150 * i), i % 3 ? "heron" : "otter", {i % 2}),
                                     "Walk " + QString::number(i)));
    }
    // Both engines live through all the queries. The cold one, with its index switched off, cuts
    // afresh on each call and serves as the reference.
    auto warm = engine();
    auto cold = engine();
    cold->setWarmIndexEnabled(false);
    for (const QString query : {"heron", "otter tempo", "walk magna", "heron otter"}) {
        const auto first = warm->retrieveChunks(query, documents, 8, 3, 20000);
        const auto again = warm->retrieveChunks(query, documents, 8, 3, 20000);
        EXPECT_EQ(first, again) << query.toStdString();
        EXPECT_EQ(first, cold->retrieveChunks(query, documents, 8, 3, 20000)) << query.toStdString();
        EXPECT_FALSE(first.matches.empty()) << query.toStdString();
    }
    EXPECT_EQ(warm->documentsCut(), documents.size()) << "each document is cut once";
    // Four queries over 12 documents make 48 cuts without the index, against 12 for the warm
    // engine, which ran each query twice.
    EXPECT_EQ(cold->documentsCut(), 4 * documents.size());
    EXPECT_EQ(warm->warmDocumentCount(), 12);
    EXPECT_EQ(cold->warmDocumentCount(), 0);
}

TEST_F(WarmIndexTest, AChangedTextIsCutAgainAndDocumentsNoLongerPassedAreDropped)
{
    auto search = engine();
    std::vector<AssistantRAGDocument> documents = {document("a", "the heron waits"), document("b", "an otter swims")};
    // A copy of the text, not the same object: the digest decides.
    search->retrieveChunks("heron", {document("a", QString("the heron waits").left(15)), documents[1]}, 8, 3, 20000);
    ASSERT_EQ(search->documentsCut(), 2u);
    ASSERT_EQ(search->retrieveChunks("heron", documents, 8, 3, 20000).matches.size(), 1u);
    EXPECT_EQ(search->documentsCut(), 2u);
    documents[0].text = QString("the crane waits"); // a new text object with new content
    // A kept index of the old text would still find "heron" here. Only document a has changed, so
    // the count of cuts rises by one, from 2 to 3.
    EXPECT_TRUE(search->retrieveChunks("heron", documents, 8, 3, 20000).matches.empty());
    EXPECT_EQ(search->documentsCut(), 3u);
    // The source is not part of what decides about cutting. The kept passages are reused, yet the
    // match and its citation must carry the new revision and not the one seen when the text was
    // cut.
    documents[0].source.revision = "2"; // same passages, new source facts
    const auto crane = search->retrieveChunks("crane", documents, 8, 3, 20000);
    ASSERT_EQ(crane.matches.size(), 1u);
    EXPECT_EQ(crane.matches[0].chunk.source.revision, "2");
    EXPECT_EQ(crane.matches[0].citation.revision, "2");
    EXPECT_EQ(search->documentsCut(), 3u);
    // The index holds only what the latest call was given, so passing document b alone drops
    // document a.
    search->retrieveChunks("otter", {documents[1]}, 8, 3, 20000);
    EXPECT_EQ(search->warmDocumentCount(), 1);
}

} // namespace
} // namespace qm

namespace qm {
namespace {

TEST_F(WarmIndexTest, ReorderedAndRepeatedDocumentListsGiveTheUncachedResults)
{
    // The query words stand in the texts and also in one title, so all three documents can match
    // and their order in the results depends on the scores.
    const AssistantRAGDocument a = document("a", "the heron and the otter", "River");
    const AssistantRAGDocument b = document("b", "an otter swims past the heron", "Lake");
    const AssistantRAGDocument c = document("c", "otter otter", "Heron notes");
    auto warm = engine();
    auto cold = engine();
    cold->setWarmIndexEnabled(false);
    // One pair of engines goes through the lists in this order: a first fill, a reversal, a
    // repeated document with c left out, the return of c, and a list of one. State left over from
    // one list would show as a difference from the cold engine in the next.
    const std::vector<std::vector<AssistantRAGDocument>> lists = {{a, b, c}, {c, b, a}, {a, a, b}, {a, b, c}, {b}};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        for (const QString query : {"heron", "otter heron"})
            EXPECT_EQ(warm->retrieveChunks(query, lists[i], 8, 3, 20000), cold->retrieveChunks(query, lists[i], 8, 3, 20000))
                << i << " " << query.toStdString();
    }
    // The last list holds b alone, so a and c have been dropped by now.
    EXPECT_EQ(warm->warmDocumentCount(), 1);
    // Each text is cut once whatever the order, except c: dropped while not
    // passed, then cut again.
    EXPECT_EQ(warm->documentsCut(), 4u);
}

} // namespace
} // namespace qm
