// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/SemanticSearch.h"
#include "library/SentenceEmbeddingModel.h"
#include "platform/embedding/OnnxEmbeddingProvider.h"
#include "platform/embedding/OnnxSentenceEncoder.h"
#include "support/EngineThreads.h"
#include "support/models/RealModelCache.h"
#include "support/models/RealModelPins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qm {
namespace {

// Measures a real sentence encoder where scripted vectors would prove nothing. The first test
// checks the vectors themselves; the second puts a list of questions to a small library in three
// ways (words alone, words with meaning, cosines alone) and compares how many find their item
// among the first three. An item's place in the library ties these together: questions, ids and
// cosine ranks all name it by that 1-based number. The cosine here is a bare dot product, right
// only for vectors of length 1 and of equal size, and the first test checks both.
double cosine(const std::vector<double>& a, const std::vector<double>& b)
{
    double dot = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        dot += a[i] * b[i];
    return dot;
}

// A small English library and questions about it, each worded with none of
// the content words of the item it must find (nor of its title).
struct Item {
    // The titles are mere numbers, so they give the search no hint of the subject.
    const char* title;
    const char* text;
};

// The order matters: idOf and Query::item name an item by its place here, so an entry put in the
// middle shifts all those after it and their questions have to be renumbered. New items belong at
// the end.
const Item library[] = {
    {"Episode 1", "We adopted a puppy from the shelter last week and she already sleeps in a basket by the door."},
    {"Episode 2", "The bakery on the corner sells sourdough loaves and croissants every morning before seven."},
    {"Episode 3", "My car broke down on the motorway and I waited two hours for the tow truck."},
    {"Episode 4", "The doctor said my blood pressure is high and I should eat less salt."},
    {"Episode 5", "Our team won the football match three to one after a late goal in extra time."},
    {"Episode 6", "The stock market fell sharply today as investors worried about interest rates."},
    {"Episode 7", "I planted tomatoes and basil in the garden beds behind the house this spring."},
    {"Episode 8", "The flight to Tokyo was delayed because of a snowstorm at the airport."},
    {"Episode 9", "She is learning to play the violin and practises scales every evening."},
    {"Episode 10", "The city council approved a new bicycle lane along the river embankment."},
    {"Episode 11", "Our landlord raised the rent again, so we are looking for a cheaper apartment."},
    {"Episode 12", "The laptop screen cracked when it slipped off the kitchen table."},
    {"Episode 13", "We hiked to the summit of the mountain and camped beside a frozen lake."},
    {"Episode 14", "The chef showed how to fillet a salmon and season it with lemon and dill."},
    {"Episode 15", "The museum opened an exhibition of ancient Egyptian jewellery and statues."},
    {"Episode 16", "Heavy rain flooded the basement and ruined the boxes of old photographs."},
    {"Episode 17", "The company announced it will hire two hundred engineers next year."},
    {"Episode 18", "My grandmother knitted me a wool scarf for the winter holidays."},
    {"Episode 19", "The students protested outside the university against higher tuition fees."},
    {"Episode 20", "The vaccine trial showed strong protection against the virus in older adults."},
    {"Episode 21", "I forgot my password and had to reset it through the email link."},
    {"Episode 22", "The orchestra performed a symphony by Beethoven in the concert hall."},
    {"Episode 23", "Thieves broke into the jewellery shop overnight and stole several watches."},
    {"Episode 24", "The farmer harvested wheat early because a drought was expected."},
    {"Episode 25", "We repainted the children's bedroom a pale shade of blue."},
    {"Episode 26", "The astronauts docked with the space station after a six hour journey."},
    {"Episode 27", "He quit smoking last year and now runs five kilometres every morning."},
    {"Episode 28", "The wedding reception was held in a barn decorated with fairy lights."},
    {"Episode 29", "The electricity bill doubled this winter because of the cold weather."},
    {"Episode 30", "Our cat caught a mouse and left it on the doormat as a present."},
};

struct Query {
    const char* text;
    int item; // 1-based position in `library`
};

// The number after each question decides which item counts as found; the order of the questions
// does not matter. The pass marks below are shares of the length of this list, so adding a
// question raises the number that must be found.
const Query queries[] = {
    {"a young dog rescued from an animal home", 1},
    {"fresh bread and pastries at a local shop", 2},
    {"vehicle failure on the highway", 3},
    {"hypertension and a diet with less sodium", 4},
    {"soccer victory in overtime", 5},
    {"shares dropped amid fears over borrowing costs", 6},
    {"growing vegetables and herbs in the backyard", 7},
    {"plane postponed due to a blizzard", 8},
    {"practising a string instrument", 9},
    {"cycling path by the water approved by local government", 10},
    {"housing costs going up, searching for a new flat", 11},
    {"broken computer display after a fall", 12},
    {"climbing a peak and sleeping in tents near icy water", 13},
    {"cooking fish with citrus and herbs", 14},
    {"display of antique treasures from Egypt's pharaohs", 15},
    {"water damage downstairs destroyed family pictures", 16},
    {"firm plans to recruit many technical staff", 17},
    {"a handmade gift from granny for the cold season", 18},
    {"pupils demonstrating about the cost of college", 19},
    {"immunisation study results for elderly people", 20},
    {"recovering access to an account after losing the login", 21},
    {"classical music concert with a famous composer", 22},
    {"robbery at a store selling rings and clocks", 23},
    {"crops gathered ahead of a dry spell", 24},
    {"decorating a kid's room in a new colour", 25},
    {"spacecraft crew arriving at an orbiting laboratory", 26},
    {"giving up cigarettes and jogging daily", 27},
    {"marriage party in a farm building", 28},
    {"power costs rising during a chilly season", 29},
    {"a pet bringing a rodent as a gift", 30},
};

// Builds a fixed id from a position, so that a match can be traced back to its item without a
// lookup table. The number is padded with zeros to the twelve digits of the last group: position 7
// ends in 000000000007.
QUuid idOf(int position)
{
    return QUuid::fromString(QString(u"{00000000-0000-4000-8000-%1}"_qs).arg(position, 12, 10, QChar(u'0')));
}

std::vector<LibrarySearchInput> libraryInputs()
{
    std::vector<LibrarySearchInput> inputs;
    int position = 0;
    // The position is raised before use, so the first item gets 1, as Query::item expects.
    for (const Item& item : library)
        inputs.push_back({idOf(++position), QString::fromUtf8(item.text), QString::fromUtf8(item.title), {}});
    return inputs;
}

// How many queries find their item among the first three matches.
int foundInTopThree(SemanticSearch& search, const char* label)
{
    const auto inputs = libraryInputs();
    int found = 0;
    for (const Query& query : queries) {
        // The result can be empty, which counts as a miss like a list without the item.
        const auto matches = search.rankedMatches(QString::fromUtf8(query.text), inputs);
        int rank = 0;
        // A search may give fewer than three matches, so the loop stops at whichever end comes
        // first.
        if (matches)
            for (std::size_t i = 0; i < matches->size() && i < 3; ++i)
                if ((*matches)[i].itemID == idOf(query.item))
                    rank = int(i) + 1;
        found += rank > 0 ? 1 : 0;
        std::printf("  %-8s %-62s %s\n", label, query.text, rank > 0 ? qPrintable(u"rank "_qs + QString::number(rank)) : "missed");
    }
    return found;
}

// How many queries find their item among the first three by meaning alone:
// the cosine of the query and each item's embed text, as the search forms it.
int foundByMeaningInTopThree(const OnnxSentenceEncoder& encoder)
{
    std::vector<std::vector<double>> items;
    // The items are embedded once, ahead of the questions, with the title, a full stop and the
    // text joined just as SemanticSearch::embedText joins them. Another form would measure
    // different vectors from those the hybrid search ranks.
    for (const Item& item : library)
        items.push_back(*encoder.embed(QString::fromUtf8(item.title) + u". "_qs + QString::fromUtf8(item.text)));
    int found = 0;
    for (const Query& query : queries) {
        const auto asked = *encoder.embed(QString::fromUtf8(query.text));
        // The cosine comes first in the pair, so that sorting in descending order ranks by it; the
        // position only settles ties.
        std::vector<std::pair<double, int>> ranked;
        for (std::size_t i = 0; i < items.size(); ++i)
            ranked.push_back({cosine(asked, items[i]), int(i) + 1});
        std::sort(ranked.begin(), ranked.end(), std::greater<>());
        int rank = 0;
        // No check of the size is needed as long as the library has at least three items.
        for (int i = 0; i < 3; ++i)
            if (ranked[std::size_t(i)].second == query.item)
                rank = i + 1;
        found += rank > 0 ? 1 : 0;
        // The two best cosines show how clear the win was and how the scores lie against the
        // thresholds, even when the item was missed.
        std::printf("  meaning  %-62s %s (top %.3f, next %.3f)\n", query.text,
                    rank > 0 ? qPrintable(u"rank "_qs + QString::number(rank)) : "missed", ranked[0].first,
                    ranked[1].first);
    }
    return found;
}

class SentenceEmbeddingRealModel : public ::testing::Test {
protected:
    // Both searches of the hybrid test borrow this by reference, so it has to outlive them; as a
    // member of the fixture it does.
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
};

TEST_F(SentenceEmbeddingRealModel, GivesUnitVectorsThatPlaceSimilarSentencesCloser)
{
    QM_REAL_MODEL(model, test::pins::miniLmEncoder());
    QM_REAL_MODEL(vocabulary, test::pins::miniLmVocabulary());
    QString failure;
    // 256 is the token limit. The hybrid test gives the same one to its provider and to its
    // separate encoder, so that their vectors can be compared.
    const auto encoder = OnnxSentenceEncoder::load(model, vocabulary, 256, &failure, test::engineThreads());
    ASSERT_TRUE(encoder) << failure.toStdString();

    const auto cat = encoder->embed(u"A cat is sitting on the mat."_qs);
    const auto kitten = encoder->embed(u"A kitten rests on a rug."_qs);
    const auto stocks = encoder->embed(u"Stock prices fell sharply on Monday."_qs);
    ASSERT_TRUE(cat && kitten && stocks);
    for (const auto* vector : {&*cat, &*kitten, &*stocks}) {
        ASSERT_EQ(vector->size(), 384u);
        // The dot product of a vector with itself is its squared length, so this is the check for
        // unit length on which every other use of cosine here rests.
        EXPECT_NEAR(cosine(*vector, *vector), 1.0, 1e-6);
    }
    const double similar = cosine(*cat, *kitten);
    const double unrelated = cosine(*cat, *stocks);
    std::printf("  similar %.3f, unrelated %.3f\n", similar, unrelated);
    // The margin and the floor guard against different failures. An encoder that puts all
    // sentences close together, say at 0.9 and 0.8, passes the floor but not the margin; one that
    // gives 0.35 and 0.0 passes the margin but not the floor.
    EXPECT_GT(similar, unrelated + 0.3);
    EXPECT_GT(similar, 0.5);

    // Case and accents do not change the word pieces, so not the vector.
    const auto shouted = encoder->embed(u"A CAT IS SITTING ON THE MAT."_qs);
    ASSERT_TRUE(shouted);
    EXPECT_NEAR(cosine(*cat, *shouted), 1.0, 1e-6);
    // A text far past the token limit is cut to it, not refused.
    QString huge;
    // The sentence has 47 characters, so the loop ends after 2128 rounds with 100016 characters
    // and over 19000 words, far more than 256 tokens can hold.
    while (huge.size() < 100'000)
        huge += u"The weather was mild and the harbour was calm. "_qs;
    const auto cut = encoder->embed(huge);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), 384u);
}

TEST_F(SentenceEmbeddingRealModel, HybridSearchFindsItemsWordedDifferentlyFromTheirQuestions)
{
    QM_REAL_MODEL(model, test::pins::miniLmEncoder());
    QM_REAL_MODEL(vocabulary, test::pins::miniLmVocabulary());
    const OnnxEmbeddingProvider::EncoderFiles files{model, vocabulary};
    // The thresholds the bundled description gives this model.
    MeaningThresholds thresholds;
    // The description is found by its repository. Without a match the thresholds keep their
    // defaults, which the next check reports; a description that merely repeats the defaults fails
    // there too.
    for (const SentenceEmbeddingModel& described : SentenceEmbeddingModel::bundled())
        if (described.repository == test::pins::miniLmEncoder().repository)
            thresholds = described.thresholds;
    EXPECT_NE(thresholds, MeaningThresholds{}) << "the bundled description gives the English model no thresholds";
    // One model, for English alone. Its callback holds a copy of the file paths, so it does not
    // depend on this function's variables when the provider asks for them.
    auto provider = std::make_shared<OnnxEmbeddingProvider>(
        std::vector<OnnxEmbeddingProvider::Model>{
            {{}, {u"en"_qs}, 256, thresholds, [files] { return std::optional<OnnxEmbeddingProvider::EncoderFiles>(files); }}},
        OnnxEmbeddingProvider::encoderLoader(test::engineThreads()));
    ASSERT_TRUE(provider->hasModel(u"en"_qs));
    ASSERT_FALSE(provider->hasModel(u"ru"_qs));

    // Without a provider the search has only the words to go by, which gives the baseline. Neither
    // search has a cache file, so no vectors kept from another run can affect the counts.
    SemanticSearch lexical(SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator);
    SemanticSearch hybrid(SemanticSearch::Options{std::nullopt, provider, {}}, *coordinator);
    const int lexicalFound = foundInTopThree(lexical, "lexical");
    const int hybridFound = foundInTopThree(hybrid, "hybrid");
    const int meaningFound =
        foundByMeaningInTopThree(*OnnxSentenceEncoder::load(model, vocabulary, 256, nullptr, test::engineThreads()));
    const int total = int(std::size(queries));
    std::printf("  top 3 of %d queries: lexical %d, hybrid %d, meaning alone %d\n", total, lexicalFound, hybridFound,
                meaningFound);
    // The model ranks the item first for nearly every question, with cosines
    // far below the search's default threshold of 0.62; its own thresholds
    // let the search take those matches.
    EXPECT_GE(meaningFound * 100, total * 80);
    // Whole numbers avoid rounding: with 30 questions the mark is 2400, so 24 found (2400) passes
    // and 23 (2300) fails.
    EXPECT_GE(hybridFound * 100, total * 80);
    // A share of 80 percent alone could be reached by words if the questions were too easy;
    // beating the baseline shows that meaning adds matches.
    EXPECT_GT(hybridFound, lexicalFound);
}

} // namespace
} // namespace qm
