// SPDX-License-Identifier: GPL-3.0-or-later
// The folded bytes and runs the literal index keeps of a text: what they hold,
// the text they fold back to, and the run documents' encoding.
#include "RandomFoldingText.h"

#include "library/internal/FoldedGrams.h"
#include "library/internal/RunDocuments.h"
#include "library/view/LibraryLiteralMatching.h"

#include <gtest/gtest.h>

#include <set>
#include <random>

namespace qm::test {
namespace {

// The folded bytes hold exactly the queries the text holds, whatever the
// folding, and a query the text holds has only runs the text's runs have.
TEST(FoldedGrams, TheFoldedBytesHoldWhatTheTextHoldsAndItsRunsPassIt)
{
    std::mt19937 random(3);
    int held = 0;
    int absent = 0;
    int ruledOut = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString text = randomText(random, 1 + int(random() % 80));
        const QByteArray folded = library::foldedBytes(text);
        const std::vector<quint64> runs = library::foldedRuns(folded);
        ASSERT_TRUE(std::is_sorted(runs.begin(), runs.end()));
        ASSERT_EQ(std::adjacent_find(runs.begin(), runs.end()), runs.end()) << "each run once";
        const qsizetype from = qsizetype(random() % text.size());
        const QString query = recased(random, text.mid(from, 1 + qsizetype(random() % 12)));
        for (const QString& asked : {query, query.normalized(QString::NormalizationForm_D), randomText(random, 4)}) {
            const auto needle = library::foldedNeedle(asked);
            if (!needle)
                continue;
            const bool holds = containsLiterally(text, asked);
            EXPECT_EQ(folded.contains(*needle), holds) << text.toStdString() << " / " << asked.toStdString();
            const std::vector<quint64> asks = library::foldedRuns(*needle);
            const bool passes = std::includes(runs.begin(), runs.end(), asks.begin(), asks.end());
            if (holds) {
                ++held;
                EXPECT_TRUE(passes) << text.toStdString() << " holds " << asked.toStdString();
            } else if (!asks.empty()) {
                ++absent;
                ruledOut += !passes;
            }
        }
    }
    EXPECT_GT(held, 1500) << "the rounds exercise the folding";
    EXPECT_GT(ruledOut, absent / 2) << "most texts that lack the query are passed over";
}

// What the index keeps of a folded text beside the text's own bytes gives
// the folded bytes back, whether the two differ nowhere, in capitals or in
// length (the Kelvin sign folds to one byte), and for a text UTF-8 cannot
// hold (a lone surrogate); bytes that are not such a folding are refused.
TEST(FoldedGrams, TheFoldedTextComesBackFromTheTextAndWhatDiffers)
{
    std::mt19937 random(5);
    int patched = 0;
    int lowered = 0;
    for (int round = 0; round < 2000; ++round) {
        QString text = randomText(random, 1 + int(random() % 60));
        if (round % 3 == 0)
            text = text.toLower();
        // Some texts whose only capitals are A to Z, kept as a mark.
        if (round % 5 == 1)
            text.removeIf([](QChar c) { return c.unicode() > 0x7F; });
        if (text.isEmpty())
            text = QStringLiteral("B");
        if (round % 50 == 0)
            text.insert(qsizetype(random() % text.size()), QChar(0xD800));
        const QByteArray folded = library::foldedBytes(text);
        const std::optional<QByteArray> own = text.isValidUtf16() ? std::optional(text.toUtf8()) : std::nullopt;
        const std::optional<QByteArrayView> bytes = own ? std::optional<QByteArrayView>(*own) : std::nullopt;
        const QByteArray folding = library::foldingOf(bytes, folded);
        EXPECT_LE(folding.size(), folded.size() + 1);
        patched += folding.startsWith('P');
        lowered += folding == "L";
        QByteArray buffer;
        const auto back = library::foldedFrom(bytes, folding, buffer);
        ASSERT_TRUE(back) << text.toStdString();
        EXPECT_EQ(*back, QByteArrayView(folded)) << text.toStdString();
        // Any piece of the text gives the same piece of the folded bytes,
        // unless they are kept whole.
        if (library::foldedKeptWhole(folding)) {
            EXPECT_EQ(*library::foldedKeptWhole(folding), QByteArrayView(folded));
            EXPECT_FALSE(library::foldedPieceFrom(own ? QByteArrayView(*own) : QByteArrayView(), 0,
                own ? own->size() : 0, folding, buffer));
            continue;
        }
        const qsizetype from = qsizetype(random() % bytes->size());
        const qsizetype size = qsizetype(random() % (bytes->size() - from + 1));
        const auto piece = library::foldedPieceFrom(bytes->sliced(from, size), from, bytes->size(), folding, buffer);
        ASSERT_TRUE(piece) << text.toStdString() << " from " << from;
        EXPECT_EQ(*piece, QByteArrayView(folded).sliced(from, size)) << text.toStdString() << " from " << from;
    }
    EXPECT_GT(patched, 20);
    EXPECT_GT(lowered, 20);
    EXPECT_TRUE(library::foldingOf(QByteArrayView("plain words"), "plain words").isEmpty());
    const QByteArray text = "Once upon a time. There was a Harbour by the sea.";
    EXPECT_EQ(library::foldingOf(QByteArrayView(text), text.toLower()), "L")
        << "a text whose only capitals are A to Z keeps a mark";
    const QByteArray accented = QStringLiteral("Once upon a time. Élan and Ärger by the sea.").toUtf8();
    const QByteArray folding = library::foldingOf(QByteArrayView(accented), library::foldedBytes(QString::fromUtf8(accented)));
    EXPECT_TRUE(folding.startsWith('P'));
    EXPECT_LT(folding.size(), 16) << "a text that differs in other capitals keeps only the ranges that differ";
    QByteArray buffer;
    // Each escape ends its literal: a hex escape takes every hex digit after it.
    for (const QByteArray& foreign : {QByteArray("X"), QByteArray("P"), QByteArray("P\x01\x01"),
             QByteArray("P\x00\x60" "abcdefghi", 12), QByteArray("P\x40\x01" "a"), QByteArray("P\x00\x02" "a", 4),
             QByteArray("P\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f\x01" "a"), QByteArray("LL")})
    {
        EXPECT_FALSE(library::foldedFrom(QByteArrayView(text), foreign, buffer)) << foreign.toHex().toStdString();
        EXPECT_FALSE(library::foldedPieceFrom(QByteArrayView(text).first(8), 0, text.size(), foreign, buffer))
            << foreign.toHex().toStdString();
    }
    EXPECT_FALSE(library::foldedFrom(std::nullopt, folding, buffer))
        << "a patch needs the text it patches";
    EXPECT_FALSE(library::foldedFrom(std::nullopt, "L", buffer)) << "so does the mark";
    // A patch past the end of the text is refused also for a piece before it.
    EXPECT_FALSE(library::foldedPieceFrom(QByteArrayView(text).first(8), 0, 20, folding, buffer));
    EXPECT_FALSE(library::foldedPieceFrom(QByteArrayView(text).last(8), text.size() - 7, text.size(), folding, buffer))
        << "a piece reaching past the text";
}

TEST(FoldedGrams, QueriesTheFoldedBytesCannotSettleHaveNoNeedle)
{
    for (const char* query : {"a\U0001F600b", "\U00010400xyz", "x\uFFFDy"})
        EXPECT_FALSE(library::foldedNeedle(QString::fromUtf8(query))) << query;
    for (const char* folded : {"", "a", "ab"})
        EXPECT_TRUE(library::foldedRuns(folded).empty()) << folded;
    EXPECT_EQ(library::foldedRuns("abcab"),
        (std::vector<quint64>{0x616263, 0x626361, 0x636162, 0x10000000000 | 0x6162636162}));
    EXPECT_EQ(library::foldedRuns("ab cd"), (std::vector<quint64>{0x206364, 0x616220, 0x622063}))
        << "no run of five across a space";
}

// The runs of texts of every length, of few distinct bytes or many, are
// every run of three and every run of five within a word, once each:
// the texts with the most distinct runs are those whose table of runs grows.
// Bytes all below 0x80 (up to 0x7F itself) and bytes above it are gathered
// apart, and a text's runs never linger into the next one's.
TEST(FoldedGrams, EveryRunOfATextIsTakenOnceWhateverItsLength)
{
    std::mt19937 random(11);
    for (const int length : {3, 5, 900, 20'000, 120'000}) {
        for (const int alphabet : {3, 40, 127, 255}) {
            QByteArray folded(length, ' ');
            for (char& byte : folded)
                byte = char(1 + random() % unsigned(alphabet));
            std::set<quint64> expected;
            const auto* bytes = reinterpret_cast<const quint8*>(folded.constData());
            for (int i = 0; i + 3 <= length; ++i)
                expected.insert(quint64(bytes[i]) << 16 | quint64(bytes[i + 1]) << 8 | bytes[i + 2]);
            for (int i = 0; i + 5 <= length; ++i) {
                quint64 run = quint64(1) << 40;
                bool inWord = true;
                for (int j = 0; j < 5; ++j) {
                    inWord = inWord && bytes[i + j] > 0x20;
                    run |= quint64(bytes[i + j]) << (8 * (4 - j));
                }
                if (inWord)
                    expected.insert(run);
            }
            EXPECT_EQ(library::foldedRuns(folded), std::vector<quint64>(expected.begin(), expected.end()))
                << length << " bytes of " << alphabet;
        }
    }
}

// The documents of a row come back as they were written, in either form,
// and bytes of neither form are refused.
TEST(RunDocuments, KeysComeBackAsWrittenAndOtherBytesAreRefused)
{
    std::vector<qint64> many;
    for (qint64 key = 1000; key < 2024; key += 1 + key % 3)
        many.push_back(key);
    const std::vector<std::vector<qint64>> cases = {{1}, {7, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
        {5, 300000, 9000000000}, many, {(qint64(1) << 62) + 1, (qint64(1) << 62) + 9}};
    for (const std::vector<qint64>& keys : cases) {
        const QByteArray bytes = library::encodeRunDocuments(keys);
        std::vector<qint64> read;
        ASSERT_TRUE(library::decodeRunDocuments(bytes, read)) << keys.size();
        EXPECT_EQ(read, keys);
    }
    EXPECT_LT(library::encodeRunDocuments(many).size(), qsizetype(many.size()) / 4) << "dense keys take bits";
    // The bytes are those the index's rows already hold: the shorter form,
    // steps where the two are as long.
    EXPECT_EQ(library::encodeRunDocuments({1}), QByteArray("L\x01"));
    EXPECT_EQ(library::encodeRunDocuments({7, 8}), QByteArray("L\x07\x01"));
    EXPECT_EQ(library::encodeRunDocuments(cases[2]), QByteArray("B\x01\xff\xff"));
    EXPECT_EQ(library::encodeRunDocuments({3, 200, 201}), QByteArray("L\x03\xc5\x01\x01"));
    for (const QByteArray& foreign : {QByteArray(), QByteArray("X\x01"), QByteArray("L\x00", 2), QByteArray("L\x80"),
             QByteArray("B\x00\x01", 3), QByteArray("B\x05\x02"), QByteArray("B\x05"),
             QByteArray("L\xff\xff\xff\xff\xff\xff\xff\xff\x7f\x01")}) {
        std::vector<qint64> read;
        EXPECT_FALSE(library::decodeRunDocuments(foreign, read)) << foreign.toHex().toStdString();
    }
}

} // namespace
} // namespace qm::test
