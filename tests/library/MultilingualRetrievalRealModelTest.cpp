// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeptVectorsProvider.h"
#include "SharedTextVectors.h"
#include "library/SemanticSearch.h"
#include "library/SentenceEmbeddingModel.h"
#include "platform/embedding/OnnxEmbeddingProvider.h"
#include "platform/embedding/OnnxSentenceEncoder.h"
#include "support/EngineThreads.h"
#include "support/models/RealModelCache.h"
#include "support/models/RealModelPins.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace qm {
namespace {

using test::KeptVectorsProvider;
using test::SharedTextVectors;

// The retrieval fixture: 200 short library items in English, Russian and
// Spanish and 60 questions, 20 per language, each worded with no content word
// of the item it must find.
struct Fixture {
    // `item` holds the fixture's own id, such as "en-08", not a library UUID. It becomes a library
    // id through Fixture::ids, where `at` throws std::out_of_range when a question names an item
    // the fixture does not have.
    struct Query {
        QString language;
        QString text;
        QString item;
    };
    // Kept in file order. The ranking by meaning relies on that order: it builds a second vector
    // in step with this one and pairs the two by index.
    std::vector<LibrarySearchInput> items;
    // Filled together with `items` in loadFixture, so each UUID found here also belongs to an
    // entry there.
    std::map<QString, QUuid> ids; // fixture id -> library item id
    std::vector<Query> queries;
    // Goes into the key of the kept vectors, so an edited fixture is not served vectors made from
    // its earlier texts.
    QByteArray digest; // of the fixture file
};

// A file that cannot be opened is recorded as a failure but does not stop the load: the JSON is
// then empty and so is the returned fixture. The size assertions of the first test end that case
// before its loops run over nothing.
Fixture loadFixture()
{
    QFile file(qEnvironmentVariable("QM_SOURCE_DIR") + u"/tests/library/fixtures/multilingual-retrieval.json"_qs);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray bytes = file.readAll();
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    Fixture fixture;
    // Taken over the raw bytes, so even a change of whitespace in the file gives another digest.
    fixture.digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    int position = 0;
    for (const QJsonValue value : root.value(u"items"_qs).toArray()) {
        const QJsonObject item = value.toObject();
        // The id is derived from the item's place in the file, padded with zeros to twelve decimal
        // digits: the first item ends in 000000000001, the 200th in 000000000200. Ids are
        // therefore the same in each run as long as the order of the file stays.
        const QUuid id = QUuid::fromString(u"{00000000-0000-4000-8000-%1}"_qs.arg(++position, 12, 10, QChar(u'0')));
        fixture.ids[item.value(u"id"_qs).toString()] = id;
        fixture.items.push_back({id, item.value(u"text"_qs).toString(), item.value(u"title"_qs).toString(), {}});
    }
    for (const QJsonValue value : root.value(u"queries"_qs).toArray()) {
        const QJsonObject query = value.toObject();
        fixture.queries.push_back({query.value(u"language"_qs).toString(), query.value(u"query"_qs).toString(),
                                   query.value(u"item"_qs).toString()});
    }
    return fixture;
}

// Goes from fixture id to UUID and from UUID to item. The result of find_if is dereferenced
// without a check because loadFixture adds the UUID to `ids` and the item to `items` in the same
// step. The reference points into `fixture`, which must outlive it.
const LibrarySearchInput& itemOf(const Fixture& fixture, const QString& id)
{
    const QUuid uuid = fixture.ids.at(id);
    return *std::find_if(fixture.items.begin(), fixture.items.end(), [&](const auto& item) { return item.id == uuid; });
}

// Words of four letters or more, lower-cased: what a question must not share
// with its item for the fixture to test meaning rather than words.
QSet<QString> longWords(const QString& text)
{
    QSet<QString> words;
    for (const QString& word : text.toLower().split(QRegularExpression(u"[^\\w]+"_qs), Qt::SkipEmptyParts))
        if (word.size() >= 4)
            words.insert(word);
    return words;
}

// The fixture's one model: paraphrase-multilingual-mpnet-base-v2 with the
// graph the application builds from its weights, as the bundled description
// gives it.
class MultilingualRetrievalRealModel : public ::testing::Test {
protected:
    // The searches take the coordinator by reference, so it belongs to the test object, which
    // outlives the searches made inside a test body.
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();

    // Picks the bundled model whose repository equals that of the pinned weights, so the
    // description and the files under test stay a pair. With no such model the failure is recorded
    // and an empty description is returned, which lets the caller run on.
    static SentenceEmbeddingModel described()
    {
        for (const SentenceEmbeddingModel& model : SentenceEmbeddingModel::bundled())
            if (model.repository == test::pins::multilingualMpnetWeights().repository)
                return model;
        ADD_FAILURE() << "the bundled description has no multilingual model";
        return {};
    }
};

// The name the application gives the model's vectors.
QString vectorSpaceOf(const SentenceEmbeddingModel& model)
{
    // providerOf and providerKeeping both take the name from here. Kept vectors and vectors the
    // model computes during a search must bear the same name, as they are compared with each
    // other.
    return model.repository + u'@' + model.revision;
}

// A provider serving the model's languages from these files, named as the
// application names it, on the test's engine threads.
std::shared_ptr<OnnxEmbeddingProvider> providerOf(const SentenceEmbeddingModel& model,
                                                  const OnnxEmbeddingProvider::EncoderFiles& files)
{
    // The lambda holds its own copy of `files`, so it can still be called after the caller's
    // variable is gone. It returns a filled optional each time because the files are already on
    // disk.
    return std::make_shared<OnnxEmbeddingProvider>(
        std::vector<OnnxEmbeddingProvider::Model>{
            {vectorSpaceOf(model), model.languages, model.maximumTokens, model.thresholds,
             [files] { return std::optional<OnnxEmbeddingProvider::EncoderFiles>(files); }}},
        OnnxEmbeddingProvider::encoderLoader(test::engineThreads()));
}

// An item's text as the search embeds its one passage: the title, ". " and
// the text.
QString embedTextOf(const LibrarySearchInput& item)
{
    // Must match the search's own text character for character, since kept vectors are looked up
    // by text. Title "Port" and text "Quiet." give "Port. Quiet."; a different separator would
    // miss the kept vector and send the text to the model.
    return item.title + u". "_qs + item.text;
}

// The vectors of the fixture's 200 items and 60 questions, each text embedded
// alone as the search embeds it, once for the whole run (SharedTextVectors):
// the case that comes first builds the encoder and embeds them, the others
// read them. They are kept under the encoder files' pins, the fixture and how
// the encoder runs.
SharedTextVectors::Vectors fixtureVectors(const Fixture& fixture, const OnnxEmbeddingProvider::EncoderFiles& files,
                                          const SentenceEmbeddingModel& model)
{
    // Items are written in their embedded form and questions as they stand, which are the same
    // strings the ranking by meaning later looks up.
    QStringList texts;
    for (const LibrarySearchInput& item : fixture.items)
        texts.append(embedTextOf(item));
    for (const Fixture::Query& query : fixture.queries)
        texts.append(query.text);
    // Each part can change the resulting vectors, so a change in one of them gives a new key. The
    // space keeps neighbouring numbers apart: a limit of 12 with 8 threads ends in "12 8", which
    // cannot be confused with 128.
    const QByteArray key = QStringList{test::pins::multilingualMpnetWeights().sha256,
                                       test::pins::multilingualMpnetConfiguration().gitObject,
                                       test::pins::multilingualMpnetSentencePieces().sha256,
                                       QString::fromLatin1(fixture.digest.toHex()),
                                       QString::number(model.maximumTokens),
                                       QString::number(test::engineThreads())}
                               .join(u' ')
                               .toUtf8();
    // Stays null until `embed` is first called, so a case that finds the vectors already kept does
    // not pay for building the encoder here.
    std::unique_ptr<OnnxSentenceEncoder> encoder;
    bool built = false;
    const auto embed = [&](const QString& text) -> std::optional<std::vector<double>> {
        // std::exchange returns the old value and sets the flag, so the build is tried once even
        // when it fails. Testing `encoder` instead would repeat a failing build, and its failure
        // message, for each further text.
        if (!std::exchange(built, true)) {
            QString failure;
            encoder = OnnxSentenceEncoder::fromWeights(files.weights, files.configuration, files.vocabulary,
                                                       files.vocabularyKind, model.maximumTokens, &failure,
                                                       test::engineThreads());
            if (!encoder)
                ADD_FAILURE() << failure.toStdString();
        }
        // Without an encoder each text yields nullopt; the reason has already been recorded above.
        return encoder ? encoder->embed(text) : std::nullopt;
    };
    // Set through the pointer passed below. It decides the wording of the printed line and nothing
    // else.
    bool embedded = false;
    SharedTextVectors::Vectors vectors =
        SharedTextVectors::of(u"multilingual-retrieval"_qs, key, texts, embed, &embedded);
    // The cast makes the argument fit %lld whatever integer type size() returns.
    std::printf("  %lld vectors of the fixture %s\n", qlonglong(vectors.size()),
                embedded ? "embedded here, kept for the other cases" : "embedded by an earlier case");
    return vectors;
}

// The search's provider: the fixture's vectors as fixtureVectors gives them,
// the model itself for any other text.
std::shared_ptr<KeptVectorsProvider> providerKeeping(const Fixture& fixture, const SentenceEmbeddingModel& model,
                                                     const OnnxEmbeddingProvider::EncoderFiles& files)
{
    // The kept vectors are complete before the provider exists, since they are computed as an
    // argument of its constructor. What embeddedHere() reports later is thus separate from the
    // embedding done in fixtureVectors.
    return std::make_shared<KeptVectorsProvider>(providerOf(model, files), vectorSpaceOf(model),
                                                 fixtureVectors(fixture, files, model));
}

// A macro rather than a function so that `weights`, `configuration`, `pieces` and the variable
// named by the argument land in the test's own scope. Use it once per scope, as a statement; the
// closing semicolon comes from the caller. The first member of the files stays empty, because the
// encoder is built from weights and configuration.
#define QM_MULTILINGUAL_ENCODER(files)                                                                              \
    QM_REAL_MODEL(weights, test::pins::multilingualMpnetWeights());                                                 \
    QM_REAL_MODEL(configuration, test::pins::multilingualMpnetConfiguration());                                     \
    QM_REAL_MODEL(pieces, test::pins::multilingualMpnetSentencePieces());                                         \
    const OnnxEmbeddingProvider::EncoderFiles files{                                                               \
        {}, pieces, SentenceTokenizer::Kind::sentencePiece, weights, configuration}

// This is the plain dot product, which equals the cosine only for vectors of length 1: (0.6, 0.8)
// with (1, 0) gives 0.6. The loop runs over the size of `a`, so `b` must be at least as long.
double cosine(const std::vector<double>& a, const std::vector<double>& b)
{
    double dot = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        dot += a[i] * b[i];
    return dot;
}

// A plain TEST without the model fixture: it needs the JSON file alone and runs where the model
// files are absent.
TEST(MultilingualRetrievalFixture, QuestionsShareNoContentWordWithTheirItems)
{
    const Fixture fixture = loadFixture();
    // Fatal on purpose: with an empty fixture the loop below would check nothing.
    ASSERT_EQ(fixture.items.size(), 200u);
    ASSERT_EQ(fixture.queries.size(), 60u);
    std::map<QString, int> perLanguage;
    for (const auto& query : fixture.queries) {
        ++perLanguage[query.language];
        const LibrarySearchInput& item = itemOf(fixture, query.item);
        // `&` is the intersection of the two sets. The title counts too, because it is part of the
        // text that is embedded for the item.
        const QSet<QString> shared = longWords(query.text) & longWords(item.text + u' ' + item.title);
        EXPECT_TRUE(shared.isEmpty()) << query.item.toStdString() << ": " << QStringList(shared.values()).join(u' ').toStdString();
    }
    // Comparing the whole map also catches a language that is missing or unexpected, which a check
    // of the total of 60 would not. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(perLanguage, (std::map<QString, int>{{u"en"_qs, 20}, {u"es"_qs, 20}, {u"ru"_qs, 20}}));
}

// Builds the encoder directly instead of reading kept vectors, since the graph made from the
// weights is what is under test here.
TEST_F(MultilingualRetrievalRealModel, TheBuiltGraphPlacesTranslationsTogetherAndCutsLongTexts)
{
    QM_MULTILINGUAL_ENCODER(files);
    const SentenceEmbeddingModel model = described();
    QString failure;
    const auto encoder =
        OnnxSentenceEncoder::fromWeights(files.weights, files.configuration, files.vocabulary, files.vocabularyKind,
                                         model.maximumTokens, &failure, test::engineThreads());
    ASSERT_TRUE(encoder) << failure.toStdString();

    const auto english = encoder->embed(u"The cat is sleeping on the sofa."_qs);
    const auto russian = encoder->embed(u"Кошка спит на диване."_qs);
    const auto spanish = encoder->embed(u"El gato duerme en el sofá."_qs);
    const auto unrelated = encoder->embed(u"Interest rates rose again this quarter."_qs);
    ASSERT_TRUE(english && russian && spanish && unrelated);
    for (const auto* vector : {&*english, &*russian, &*spanish, &*unrelated}) {
        ASSERT_EQ(vector->size(), 768u);
        // A vector's product with itself is its squared length. A value of 1 shows the encoder
        // returns unit vectors, which cosine() needs for its result to be a cosine.
        EXPECT_NEAR(cosine(*vector, *vector), 1.0, 1e-6);
    }
    std::printf("  en-ru %.3f, en-es %.3f, ru-es %.3f, unrelated %.3f\n", cosine(*english, *russian),
                cosine(*english, *spanish), cosine(*russian, *spanish), cosine(*english, *unrelated));
    // Two bounds, because a high value alone could come from a model that places everything close
    // together. The second becomes the stricter one once the unrelated pair exceeds 0.3: at 0.4 a
    // translation must be above 0.9.
    for (const double translation :
         {cosine(*english, *russian), cosine(*english, *spanish), cosine(*russian, *spanish)}) {
        EXPECT_GT(translation, 0.8);
        EXPECT_GT(translation, cosine(*english, *unrelated) + 0.5);
    }
    // A query of 100,000 characters is cut to the token limit, not refused.
    QString huge;
    // Whole sentences are appended, so the text passes 100,000 UTF-16 units by less than one
    // sentence.
    while (huge.size() < 100'000)
        huge += u"Погода была тёплой, и гавань была спокойной. "_qs;
    const auto cut = encoder->embed(huge);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 768u);
    // So is it by the search, which still answers.
    const auto provider = providerOf(model, files);
    // Uses the model's own provider without kept vectors, as none of these texts belongs to the
    // fixture.
    SemanticSearch search(SemanticSearch::Options{std::nullopt, provider, {}}, *coordinator);
    // The first item speaks of the same harbour and weather as the repeated sentence, the second
    // of something else, so the order of the two shows that the start of the query still carries
    // its meaning after the cut.
    const std::vector<LibrarySearchInput> items{
        {QUuid::createUuid(), u"В гавани было тихо, погода стояла тёплая."_qs, u"Порт"_qs, {}},
        {QUuid::createUuid(), u"Interest rates rose again this quarter."_qs, u"Markets"_qs, {}}};
    const auto matches = search.rankedMatches(huge, items);
    ASSERT_TRUE(matches);
    ASSERT_FALSE(matches->empty());
    EXPECT_EQ(matches->front().itemID, items[0].id);
}

// Where each question's item ranks in the library search's matches; 0 when
// it is not among them.
int rankOf(SemanticSearch& search, const Fixture& fixture, const Fixture::Query& query)
{
    // No result at all and a result without the item both give 0. That value is free to mean
    // "absent" because a found item at index 0 already counts as rank 1.
    const auto matches = search.rankedMatches(query.text, fixture.items);
    if (!matches)
        return 0;
    for (std::size_t i = 0; i < matches->size(); ++i)
        if ((*matches)[i].itemID == fixture.ids.at(query.item))
            return int(i) + 1;
    return 0;
}

// Runs the same questions through two searches that differ in their provider alone, so the
// difference in the counts is what the vectors add.
TEST_F(MultilingualRetrievalRealModel, HybridSearchFindsTheItemOfMostQuestionsWorderDifferently)
{
    QM_MULTILINGUAL_ENCODER(files);
    const SentenceEmbeddingModel model = described();
    const Fixture fixture = loadFixture();
    const auto provider = providerKeeping(fixture, model, files);
    // With a null provider the search ranks by words alone, which gives the baseline.
    SemanticSearch lexical(SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
    SemanticSearch hybrid(SemanticSearch::Options{std::nullopt, provider, {}}, *coordinator);
    std::map<QString, std::pair<int, int>> found; // language -> (lexical, hybrid) in the top three
    int lexicalTotal = 0;
    int hybridTotal = 0;
    for (const auto& query : fixture.queries) {
        const int lexicalRank = rankOf(lexical, fixture, query);
        const int hybridRank = rankOf(hybrid, fixture, query);
        // The lower bound matters: rankOf gives 0 for a missing item, which would otherwise pass
        // as being within the top three.
        const bool lexicalFound = lexicalRank >= 1 && lexicalRank <= 3;
        const bool hybridFound = hybridRank >= 1 && hybridRank <= 3;
        // A bool adds 0 or 1, and the map starts a new language at (0, 0).
        found[query.language].first += lexicalFound;
        found[query.language].second += hybridFound;
        lexicalTotal += lexicalFound;
        hybridTotal += hybridFound;
        std::printf("  %s %-66s lexical %-6s hybrid %s\n", qPrintable(query.language), qPrintable(query.text),
                    lexicalRank ? qPrintable(QString::number(lexicalRank)) : "-",
                    hybridRank ? qPrintable(QString::number(hybridRank)) : "-");
    }
    for (const auto& [language, counts] : found)
        std::printf("  %s: top 3 of 20 questions, lexical %d, hybrid %d\n", qPrintable(language), counts.first,
                    counts.second);
    const int total = int(fixture.queries.size());
    // Integer division rounds the printed percentages down: 47 of 60 shows as 78%. The assertions
    // below do not use these figures.
    std::printf("  all: top 3 of %d questions, lexical %d (%d%%), hybrid %d (%d%%)\n", total, lexicalTotal,
                lexicalTotal * 100 / total, hybridTotal, hybridTotal * 100 / total);
    // Printed for information and not asserted. It tells how often the search needed a vector that
    // the kept ones did not supply.
    std::printf("  texts the search embedded itself: %d\n", provider->embeddedHere());
    // Multiplied out so that no rounding enters: with 60 questions the bar is 4,800, which 48
    // found items meet and 47, giving 4,700, miss.
    EXPECT_GE(hybridTotal * 100, total * 80);
    EXPECT_GT(hybridTotal, lexicalTotal);
}

// The ranking by meaning alone, as the search forms its embed texts: where
// each question's item ranks among all 200 by cosine, its cosine, and the best
// and second cosines, from which the model's thresholds are chosen.
TEST_F(MultilingualRetrievalRealModel, RanksByMeaningAloneWithTheseCosines)
{
    QM_MULTILINGUAL_ENCODER(files);
    const SentenceEmbeddingModel model = described();
    const Fixture fixture = loadFixture();
    // No SemanticSearch takes part here; the kept vectors are compared directly, so neither words
    // nor thresholds influence the ranks.
    const SharedTextVectors::Vectors kept = fixtureVectors(fixture, files, model);
    std::vector<std::vector<double>> vectors;
    for (const LibrarySearchInput& item : fixture.items) {
        // Checked before reading, because value() on a missing text gives an empty vector, and
        // cosine() would then read past its end.
        ASSERT_TRUE(kept.contains(embedTextOf(item))) << item.title.toStdString();
        vectors.push_back(kept.value(embedTextOf(item)));
    }
    int first = 0;
    int topThree = 0;
    for (const auto& query : fixture.queries) {
        ASSERT_TRUE(kept.contains(query.text)) << query.text.toStdString();
        const std::vector<double> asked = kept.value(query.text);
        std::vector<std::pair<double, QUuid>> ranked;
        // Index i means the same item in both vectors, since `vectors` was filled by walking
        // `items` in order.
        for (std::size_t i = 0; i < vectors.size(); ++i)
            ranked.push_back({cosine(asked, vectors[i]), fixture.items[i].id});
        std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // All items are ranked, none is filtered out, so the expected one is found and its rank
        // lies between 1 and the number of items.
        const auto expected = std::find_if(ranked.begin(), ranked.end(),
                                           [&](const auto& one) { return one.second == fixture.ids.at(query.item); });
        const int rank = int(expected - ranked.begin()) + 1;
        first += rank == 1;
        topThree += rank <= 3;
        // The top two cosines are printed side by side because the gap between them matters as
        // well as the height of the best: acceptance by meaning alone depends on both.
        std::printf("  meaning %s rank %3d cosine %.3f (top %.3f, next %.3f) %s\n", qPrintable(query.item), rank,
                    expected->first, ranked[0].first, ranked[1].first, qPrintable(query.text));
    }
    std::printf("  meaning alone: first %d, top 3 %d of %zu\n", first, topThree, fixture.queries.size());
    // The same bar of 48 out of 60 as for the hybrid search, here reached without any help from
    // shared words.
    EXPECT_GE(topThree * 100, int(fixture.queries.size()) * 80);
}

// Prefixes the fixture id, so item "en-08" is cited as "src_en-08". The retrieval test below
// builds its expected source ids the same way.
AssistantRAGDocument documentOf(const LibrarySearchInput& item, const QString& fixtureId)
{
    AssistantRAGSource source;
    source.id = u"src_"_qs + fixtureId;
    source.displayName = item.title;
    source.kind = AssistantRAGSource::Kind::libraryItem;
    return {source, item.text};
}

// Checks the step from question to cited passage: the first citation must name the item the
// question was written for, with passages of all other items competing.
TEST_F(MultilingualRetrievalRealModel, PassageRetrievalCitesTheItemAQuestionInEachLanguageIsAbout)
{
    QM_MULTILINGUAL_ENCODER(files);
    const SentenceEmbeddingModel model = described();
    const Fixture fixture = loadFixture();
    const auto provider = providerKeeping(fixture, model, files);
    SemanticSearch search(SemanticSearch::Options{std::nullopt, provider, {}}, *coordinator);
    std::vector<AssistantRAGDocument> documents;
    // Walks the map, so the documents are passed in the order of their fixture ids and not in file
    // order.
    for (const auto& [fixtureId, id] : fixture.ids)
        documents.push_back(documentOf(
            *std::find_if(fixture.items.begin(), fixture.items.end(), [&](const auto& item) { return item.id == id; }),
            fixtureId));
    // One question per language, each sharing no word with its item.
    for (const QString& expected : {u"en-08"_qs, u"ru-03"_qs, u"es-06"_qs}) {
        // Takes the first question written for the item and dereferences it unchecked, so the
        // three ids listed above must keep a question in the fixture.
        const auto query = std::find_if(fixture.queries.begin(), fixture.queries.end(),
                                        [&](const auto& one) { return one.item == expected; });
        // At most four passages and one per document, so the places behind the first go to other
        // items and not to further passages of the same one.
        const AssistantRAGRetrieval retrieval = search.retrieveChunks(query->text, documents, 4, 1, 18000);
        // A sparseOnly result would mean that the vectors played no part, and a right citation
        // would then say nothing about meaning.
        EXPECT_EQ(retrieval.strategy, AssistantRAGRetrieval::Strategy::hybrid);
        ASSERT_FALSE(retrieval.matches.empty()) << query->text.toStdString();
        std::printf("  %s -> %s\n", qPrintable(query->text), qPrintable(retrieval.matches.front().citation.sourceID));
        EXPECT_EQ(retrieval.matches.front().citation.sourceID.toStdString(), "src_" + expected.toStdString())
            << query->text.toStdString();
    }
    std::printf("  texts the search embedded itself: %d\n", provider->embeddedHere());
}

} // namespace
} // namespace qm
