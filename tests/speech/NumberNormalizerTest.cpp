// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/NumberNormalizer.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>
#include <vector>

namespace qm {
namespace {

// Runs English and Russian phrases through NumberNormalizer and checks that number words become
// digits and unit words become signs. Most tests are tables of Rewrite pairs handed to
// expectRewrites. Others call the steps directly: rewriteUnits on digits that already stand in the
// text, and englishValue and russianValue on a list of words, where nullopt means that the list
// has no usable value. The last two cover a run too large to convert and calls from several
// threads at once.
struct Rewrite {
    const char* input;
    const char* expected;
};

void expectRewrites(const std::vector<Rewrite>& cases)
{
    for (const Rewrite& c : cases) {
        // Both sides are UTF-8, and comparing as std::string lets a failure print the text in
        // readable form.
        EXPECT_EQ(NumberNormalizer::normalize(QString::fromUtf8(c.input)).toStdString(), c.expected)
            << "input: " << c.input;
    }
}

TEST(NumberNormalizer, RewritesEnglishNumberWords)
{
    // Parts add up: "one hundred and twenty three" is 1 × 100 + 20 + 3 = 123, and the dollar sign
    // moves to the front. A lone "one" stays a word, while a lone "hundred" counts as 100. Runs of
    // spaces or tabs join number words; a comma or hyphen splits them.
    expectRewrites({
        {"one hundred and twenty three dollars", "$123"},
        {"twenty five percent", "25%"},
        {"Twenty Five Percent", "25%"},
        {"One more time", "One more time"},
        {"hundred", "100"},
        {"thousand", "1000"},
        {"zero", "0"},
        {"twenty hundred", "2000"},
        {"a hundred", "a 100"},
        {"5 hundred", "5 100"},
        {"twenty, thirty", "20, 30"},
        {"cats and dogs", "cats and dogs"},
        {"two million three hundred thousand and five", "2300005"},
        {"nineteen ninety nine", "19 99"},
        {"we met at eleven and left", "we met at 11 and left"},
        {"one and", "one and"},
        {"twenty  two", "22"},
        {"twenty\ttwo", "22"},
        {"twenty-two", "20-2"},
        {"onetwo", "onetwo"},
    });
}

// A units word after a units word, or a tens word after a units or tens word,
// starts a new number instead of being added to the one before.
TEST(NumberNormalizer, SplitsRunsThatCannotBeOneNumber)
{
    // A split can leave a lone "one", which then keeps its word: "one two" gives "one 2". Falling
    // parts still add up, as in "three hundred four", 3 × 100 + 4 = 304.
    expectRewrites({
        {"two three", "2 3"},
        {"one two", "one 2"},
        {"one and one", "one and one"},
        {"five twenty", "5 20"},
        {"twenty thirty", "20 30"},
        {"twenty five", "25"},
        {"three hundred four", "304"},
        {"fifteen sixteen seventeen", "15 16 17"},
        {"два три", "2 3"},
        {"сорок пятьдесят", "40 50"},
        {"сто двадцать три", "123"},
    });
}

TEST(NumberNormalizer, RewritesRussianNumberWords)
{
    // 2 × 1000 + 20 + 5 gives 2025, and the rouble sign follows the digits. A lone "один" stays a
    // word, as "one" does. "и" does not join two numbers, and a run does not cross from one
    // language into the other, so "twenty пять" gives "20 5".
    expectRewrites({
        {"две тысячи двадцать пять рублей", "2025₽"},
        {"один", "один"},
        {"одна тысяча", "1000"},
        {"тысяча", "1000"},
        {"Пять ПРОЦЕНТОВ", "5%"},
        {"три миллиона двести тысяч", "3200000"},
        {"двух тысячам", "двух тысячам"},
        {"пять и шесть", "5 и 6"},
        {"twenty пять", "20 5"},
    });
}

TEST(NumberNormalizer, RewritesUnitsOnlyWhenTheUnitWordEnds)
{
    // A unit needs a number before it and must match as a whole word, so "percents", "рублями" and
    // "евроремонт" stay. Dollar, euro and pound signs go before the digits, percent and rouble
    // signs after them.
    expectRewrites({
        {"5 percent", "5%"},
        {"5 per cent", "5%"},
        {"5 percents", "5 percents"},
        {"1 dollar and 2 dollars", "$1 and $2"},
        {"3 euros", "€3"},
        {"4 pounds sterling", "£4"},
        {"4 pound", "£4"},
        {"5 процентов, 2 процента, 1 процент", "5%, 2%, 1%"},
        {"5 рублей, 2 рубля, 1 рубль", "5₽, 2₽, 1₽"},
        {"5 рублями", "5 рублями"},
        {"7 долларов", "$7"},
        {"8 евро", "€8"},
        {"8 евроремонт", "8 евроремонт"},
        {"TEN DOLLARS", "$10"},
        {"percent", "percent"},
    });
}

// Only the unit word is replaced; the digit keeps its own script and does not become an ASCII 5.
TEST(NumberNormalizer, DigitsOfEveryScriptTakeUnits)
{
    // Arabic-Indic five, as a recogniser may write it.
    EXPECT_EQ(NumberNormalizer::rewriteUnits(QString::fromUtf8("\u0665 percent")), QString::fromUtf8("\u0665%"));
}

TEST(NumberNormalizer, RunValues)
{
    struct Case {
        QStringList words;
        std::optional<std::int64_t> english;
    };
    // These calls skip the splitting that `normalize` does, so "one and one" simply adds up to 2
    // here. (9 × 100 + 90 + 9) × 1,000,000,000 gives 999000000000. Ten times "hundred" would be
    // 100 to the tenth power, or 10^20, which does not fit in 64 bits, so the result is nullopt
    // and not a wrapped number.
    const std::vector<Case> english{
        {{"one"}, std::nullopt},
        {{"and"}, std::nullopt},
        {{"one", "and", "one"}, 2},
        {{"nine", "hundred", "ninety", "nine", "billion"}, 999000000000LL},
        {{"twenty", "cats"}, std::nullopt},
        {{"hundred", "hundred", "hundred", "hundred", "hundred", "hundred", "hundred", "hundred", "hundred", "hundred"},
         std::nullopt},
    };
    for (const Case& c : english)
        EXPECT_EQ(NumberNormalizer::englishValue(c.words), c.english) << c.words.join(' ').toStdString();

    EXPECT_EQ(NumberNormalizer::russianValue({u"одно"_qs}), std::nullopt);
    EXPECT_EQ(NumberNormalizer::russianValue({u"одно"_qs, u"одно"_qs}), 2);
    EXPECT_EQ(NumberNormalizer::russianValue({u"девятьсот"_qs, u"миллиардов"_qs}), 900000000000LL);
    // A smaller scale word after a larger one is added, not multiplied: 1,000,000,000 + 1000.
    EXPECT_EQ(NumberNormalizer::russianValue({u"миллиард"_qs, u"тысячи"_qs}), 1000001000LL);
    EXPECT_EQ(NumberNormalizer::russianValue({u"пять"_qs, u"кошек"_qs}), std::nullopt);
}

TEST(NumberNormalizer, OverlongRunsAreLeftAsWritten)
{
    // Ten copies of the word, the same run that has no value in RunValues; the text must come back
    // unchanged.
    const QString hundreds = QStringList(10, u"hundred"_qs).join(u' ');
    EXPECT_EQ(NumberNormalizer::normalize(hundreds), hundreds);
}

TEST(NumberNormalizer, ConcurrentFirstCallsAgree)
{
    // Sized before the threads start, so each writes to its own slot without a lock and the
    // storage never moves under them.
    std::vector<QString> results(8);
    std::vector<std::unique_ptr<QThread>> threads;
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back(QThread::create(
            [&results, i] { results[i] = NumberNormalizer::normalize(u"две тысячи двадцать пять рублей"_qs); }));
        threads.back()->start();
    }
    // The results may be read only after the threads end, and destroying a QThread that still runs
    // would abort the process.
    for (auto& thread : threads)
        thread->wait();
    for (const QString& result : results)
        EXPECT_EQ(result, u"2025₽"_qs);
}

} // namespace
} // namespace qm
