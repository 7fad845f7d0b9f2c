// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/PositionLocator.h"

#include "base/Clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace qm {
namespace {

using namespace std::chrono_literals;

// 42 characters, already normalised.
const QString sentence = QStringLiteral("the quick brown fox jumps over a lazy dogs");

// A normalised 5,000-character source in which `sentence` ends at character 2,400.
QString fiveThousandCharacterSource()
{
    return QStringLiteral("ab ").repeated(786) + sentence + QStringLiteral(" cd").repeated(866)
        + QStringLiteral(" e");
}

TEST(PositionLocatorText, NormaliseKeepsLowercasedRunsOfLettersAndDigits)
{
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("  Hello,   World!\n42\tTimes... "), QStringLiteral("hello world 42 times")},
        {QStringLiteral("don't STOP—now"), QStringLiteral("don t stop now")},
        {QStringLiteral("go \U0001F642 now ½ Ⅻ"), QStringLiteral("go now ½ ⅻ")},  // emoji dropped, numerics kept
        {QStringLiteral("Ärger Ωmega"), QStringLiteral("ärger ωmega")},
        {QStringLiteral("?!…"), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PositionLocator::normalise(c.text), c.expected) << c.text.toStdString();
}

TEST(PositionLocatorText, ShinglesAreEveryRunOfConsecutiveWords)
{
    EXPECT_EQ(PositionLocator::shingles(QStringLiteral("a b c d"), 3),
              (QStringList{QStringLiteral("a b c"), QStringLiteral("b c d")}));
    EXPECT_EQ(PositionLocator::shingles(QStringLiteral("a b c"), 3), QStringList{QStringLiteral("a b c")});
    EXPECT_TRUE(PositionLocator::shingles(QStringLiteral("a b"), 3).isEmpty());
    EXPECT_TRUE(PositionLocator::shingles(QString(), 3).isEmpty());
}

TEST(PositionLocatorLocate, AVerbatimMatchReportsWhereTheFirstOccurrenceEnds)
{
    const QString before = QStringLiteral("some opening words");
    const QString source = before + QLatin1Char(' ') + sentence + QStringLiteral(" and more then ") + sentence;
    EXPECT_EQ(PositionLocator::locate(sentence, source), before.size() + 1 + sentence.size());
    // Case and punctuation in either text do not matter.
    EXPECT_EQ(PositionLocator::locate(QStringLiteral("The QUICK brown fox, jumps over... a lazy dogs!"), source),
              before.size() + 1 + sentence.size());
}

TEST(PositionLocatorLocate, OffsetsCountUserPerceivedCharacters)
{
    // "𝐚" is two UTF-16 units and "कि" a letter with a vowel sign: one character each.
    const QString source = QStringLiteral("𝐚𝐚𝐚 कि ") + sentence;
    EXPECT_EQ(PositionLocator::locate(sentence, source), 6 + sentence.size());
}

// The first seven probe words open the source; the rest are misheard, so no
// 40-character tail occurs verbatim and only the word runs can place it.
TEST(PositionLocatorLocate, MisheardSpeechIsPlacedWhenFiveWordRunsAgree)
{
    const QString source = QStringLiteral("amber basil cedar dune ember fjord grove hollow inlet ")
        + QStringLiteral("filler ").repeated(60).trimmed();
    const struct {
        QString probe;
        std::optional<qsizetype> expected;
    } cases[] = {
        // Seven correct words give five shared runs: the first window, 60 characters long, ends at 60.
        {QStringLiteral("amber basil cedar dune ember fjord grove zzq yyq xxq wwq vvq"), 60},
        // Six correct words give only four.
        {QStringLiteral("amber basil cedar dune ember fjord grave zzq yyq xxq wwq vvq"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PositionLocator::locate(c.probe, source), c.expected) << c.probe.toStdString();
}

TEST(PositionLocatorLocate, ProbesThatSayTooLittleAreNotPlaced)
{
    const QString source = QStringLiteral("hi ") + sentence
        + QStringLiteral(" supercalifragilistic antidisestablishmentarianism");
    // Mostly punctuation: 40 characters heard, two after normalisation.
    EXPECT_EQ(PositionLocator::locate(QStringLiteral("hi") + QString(38, QLatin1Char('!')), source), std::nullopt);
    // Two long words (misheard, so no verbatim match) have no three-word runs.
    EXPECT_EQ(PositionLocator::locate(QStringLiteral("supercalifragilistic antidisestablishmentarianisn"), source),
              std::nullopt);
}

class PositionLocatorUpdate : public ::testing::Test {
protected:
    ManualClock clock;
    PositionLocator locator{clock};
};

TEST_F(PositionLocatorUpdate, PublishesOffsetFractionAndSummaryTogether)
{
    QSignalSpy changes(&locator, &PositionLocator::positionChanged);
    EXPECT_TRUE(locator.summary().isEmpty());
    EXPECT_FALSE(locator.property("charOffset").isValid());

    locator.update(QStringLiteral("earlier words ") + sentence, fiveThousandCharacterSource());
    EXPECT_EQ(locator.charOffset(), 2400);
    EXPECT_EQ(locator.progressFraction(), 0.48);
    EXPECT_EQ(locator.summary(), QStringLiteral("\u2248 48%, around min 3"));
    EXPECT_EQ(locator.property("charOffset").toLongLong(), 2400);
    EXPECT_EQ(changes.count(), 1);

    locator.reset();
    EXPECT_EQ(locator.charOffset(), std::nullopt);
    EXPECT_EQ(locator.progressFraction(), std::nullopt);
    EXPECT_TRUE(locator.summary().isEmpty());
    EXPECT_EQ(changes.count(), 2);
}

// Heard to the very end of a source full of punctuation and spacing, the
// position is the whole source: offset and length are both counted in the
// normalised text, and the verbatim match reports where it ends.
TEST_F(PositionLocatorUpdate, HearingTheSourceToItsEndReachesOneHundredPercent)
{
    const QString source = QStringLiteral("Well...   now, THE end -- of it all!!!   Truly,\n\n  it is over; done.   ");
    locator.update(source, source);
    const qsizetype normalisedLength = PositionLocator::normalise(source).size();
    EXPECT_EQ(locator.charOffset(), normalisedLength);
    EXPECT_EQ(locator.progressFraction(), 1.0);
    EXPECT_EQ(locator.summary(), QStringLiteral("\u2248 100%, around min 0"));
}

TEST_F(PositionLocatorUpdate, ThirtyHeardCharactersClearAndThirtyOneAttempt)
{
    const QString source = QStringLiteral("nothing here matches at all");
    locator.update(QString(31, QLatin1Char('x')), source);
    EXPECT_EQ(locator.summary(), QStringLiteral("(position not detected)"));
    EXPECT_EQ(locator.charOffset(), std::nullopt);

    locator.update(QString(30, QLatin1Char('x')), source);
    EXPECT_TRUE(locator.summary().isEmpty());

    // Forty characters heard, mostly punctuation: an attempt that places nothing.
    clock.advance(6s);
    locator.update(QStringLiteral("hi") + QString(38, QLatin1Char('!')), source);
    EXPECT_EQ(locator.summary(), QStringLiteral("(position not detected)"));
    clock.advance(6s);
    locator.update(sentence, QString());  // no source clears
    EXPECT_TRUE(locator.summary().isEmpty());
}

TEST_F(PositionLocatorUpdate, LocatesAtMostOnceEveryFiveSeconds)
{
    const QString later = QStringLiteral("and then a second sentence that follows on");
    const QString source = QStringLiteral("intro ") + sentence + QLatin1Char(' ') + later + QStringLiteral(" outro");
    const qsizetype first = 6 + sentence.size();
    const qsizetype second = first + 1 + later.size();

    locator.update(sentence, source);
    EXPECT_EQ(locator.charOffset(), first);

    clock.advance(3s);
    locator.update(sentence + QLatin1Char(' ') + later, source);
    EXPECT_EQ(locator.charOffset(), first);  // too soon: unchanged although more was heard

    clock.advance(3s);
    locator.update(sentence + QLatin1Char(' ') + later, source);
    EXPECT_EQ(locator.charOffset(), second);

    // Too little heard text clears at once; a reset does not restart the spacing.
    clock.advance(1s);
    locator.update(QStringLiteral("short"), source);
    EXPECT_EQ(locator.charOffset(), std::nullopt);
    locator.update(sentence, source);
    EXPECT_EQ(locator.charOffset(), std::nullopt);
    clock.advance(5s);
    locator.update(sentence, source);
    EXPECT_EQ(locator.charOffset(), first);
}

TEST(PositionLocatorShared, OneInstanceForTheProcess)
{
    EXPECT_EQ(&PositionLocator::shared(), &PositionLocator::shared());
}

} // namespace
} // namespace qm
