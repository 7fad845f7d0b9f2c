// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/UnicodeProcessor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <numeric>

namespace qm {
namespace {

using Row = std::vector<std::int64_t>;

// A table that gives every code point below 128 the id 1000 + code point.
std::vector<std::int64_t> asciiTable()
{
    // The offset keeps ids (1000 to 1127) apart from the code points themselves, from the 0 that
    // pads short rows and from the -1 of a scalar outside the table, so mixing them up changes the
    // expected values.
    std::vector<std::int64_t> table(128);
    std::iota(table.begin(), table.end(), 1000);
    return table;
}

// Mirrors asciiTable() for one ASCII character: id('H') is 1000 + 72 = 1072.
std::int64_t id(char character)
{
    return 1000 + character;
}

QString writeFile(const QTemporaryDir& folder, const QByteArray& contents)
{
    // The name is fixed and WriteOnly truncates, so a second call in the same folder replaces the
    // first table. The file is closed when this function returns, before the caller reads it.
    const QString path = folder.filePath(QStringLiteral("unicode_indexer.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(contents);
    return path;
}

TEST(UnicodeProcessorTest, LengthToMaskPadsEachRowToTheCommonLength)
{
    // With no second argument the longest entry, 4, sets the row width, and the row for 2 becomes
    // 1, 1, 0, 0.
    const TextMask mask = lengthToMask({2, 4});
    EXPECT_EQ(mask.batch, 2);
    EXPECT_EQ(mask.length, 4);
    EXPECT_EQ(mask.values, (std::vector<float>{1, 1, 0, 0, 1, 1, 1, 1}));

    // A given width wins over the lengths: 5 is cut to three ones, and 1 is padded to 1, 0, 0.
    const TextMask capped = lengthToMask({5, 1}, 3);
    EXPECT_EQ(capped.values, (std::vector<float>{1, 1, 1, 1, 0, 0}));
    EXPECT_TRUE(lengthToMask({}).values.empty());
}

TEST(UnicodeProcessorTest, EncodesScalarsThroughTheTablePaddingShorterTexts)
{
    const UnicodeProcessor processor(asciiTable());
    const EncodedTexts encoded =
        processor.encode({QStringLiteral("Hi"), QStringLiteral("caf\u00E9")}, {QStringLiteral("en"), QStringLiteral("fr")});
    // "<en>Hi.</en>" is 12 scalars; "<fr>café.</fr>" is 15, the accent decomposed
    // into a combining mark beyond the table (-1).
    ASSERT_EQ(encoded.tokenRows.size(), 2U);
    EXPECT_EQ(encoded.tokenRows[0].size(), 15U);
    // "<fr>" fills indexes 0 to 3 and "caf" 4 to 6, so the bare "e" is at 7 and its combining
    // accent at 8.
    EXPECT_EQ(encoded.tokenRows[1][7], id('e'));
    EXPECT_EQ(encoded.tokenRows[1][8], -1);
    EXPECT_EQ(Row(encoded.tokenRows[0].begin() + 4, encoded.tokenRows[0].begin() + 7), (Row{id('H'), id('i'), id('.')}));
    // The 12 scalars of the first text end at index 11; indexes 12 to 14 are padding, which the
    // mask below marks with 0.
    EXPECT_EQ(Row(encoded.tokenRows[0].begin() + 12, encoded.tokenRows[0].end()), (Row{0, 0, 0}));
    EXPECT_EQ(encoded.mask.length, 15);
    EXPECT_EQ(encoded.mask.at(0, 11), 1.0F);
    EXPECT_EQ(encoded.mask.at(0, 12), 0.0F);
    EXPECT_EQ(encoded.mask.at(1, 14), 1.0F);

    const EncodedTexts none = processor.encode({}, {});
    EXPECT_TRUE(none.tokenRows.empty());
    EXPECT_TRUE(none.mask.values.empty());
}

TEST(UnicodeProcessorTest, ReadsTheTableFileAndRefusesAnythingButAnIntegerArray)
{
    QTemporaryDir folder;
    // A -1 inside the file is a legal entry and is kept as it stands.
    const UnicodeProcessor processor(writeFile(folder, "[5, -1, 7]"));
    EXPECT_EQ(processor.indexer(), (Row{5, -1, 7}));

    // In turn: an object instead of an array, a string among the numbers, a fraction, and text
    // that does not parse.
    for (const QByteArray& bad : {QByteArray("{\"a\": 1}"), QByteArray("[1, \"x\"]"), QByteArray("[1.5]"),
                                  QByteArray("not json")})
        EXPECT_ANY_THROW(UnicodeProcessor(writeFile(folder, bad))) << bad.constData();
    EXPECT_ANY_THROW(UnicodeProcessor(folder.filePath(QStringLiteral("missing.json"))));
}

} // namespace
} // namespace qm
