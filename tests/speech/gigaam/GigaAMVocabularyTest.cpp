// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMVocabulary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qm {
namespace {

// Checks the token tables that decoding relies on: the built-in multilingual one and those parsed
// from vocabulary files. The file tests write real files into a temporary folder with writeFile()
// and load them by folder and name or by the full path it returns. The file is closed on return,
// so the loader sees all of its bytes. In a parsed table the index is the token id, the length is
// the largest accepted id plus one, and unnamed ids stay empty.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& contents)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return file.fileName();
}

TEST(GigaAMVocabulary, BuiltInMultilingualTable)
{
    const QStringList& table = GigaAMVocabulary::builtInMultilingual();
    ASSERT_EQ(table.size(), 70);
    EXPECT_EQ(table[0], u" "_qs);
    EXPECT_EQ(table[1], u"'"_qs);
    EXPECT_EQ(table[2], u"a"_qs);
    EXPECT_EQ(table[27], u"z"_qs);
    // Ids 28 to 59 are the 32 Russian letters without ё, so this is the Cyrillic а, a different
    // character from the Latin a at id 2.
    EXPECT_EQ(table[28], u"а"_qs);
    EXPECT_EQ(table[33], u"е"_qs);
    EXPECT_EQ(table[34], u"ж"_qs) << "ё is not among the Russian letters in alphabet order";
    EXPECT_EQ(table[59], u"я"_qs);
    // The last ten ids, 60 to 69, hold ё and the additional Cyrillic letters.
    EXPECT_EQ(table.mid(60).join(QString()), u"ёіғқңүұһәө"_qs);
    // removeDuplicates() changes its list and returns how many entries it removed, hence the copy
    // of the const table.
    EXPECT_EQ(QStringList(table).removeDuplicates(), 0);

    EXPECT_EQ(GigaAMVocabulary::loadVocabulary(u"/nonexistent"_qs, QString()), table)
        << "no vocabulary file means the built-in table, with nothing read";
}

TEST(GigaAMVocabulary, FileLinesSplitAtTheirLastSpace)
{
    QTemporaryDir folder;
    // Good lines are mixed with ones to skip: no number after the last space, a negative id,
    // digits followed by a letter, or nothing after the space. One bad line must not stop the
    // lines after it from loading.
    writeFile(folder, u"v3_e2e_ctc_vocab.txt"_qs,
              "\xe2\x96\x81\xd0\xbf\xd1\x80\xd0\xb8 17\n" // ▁при 17
              "a b 3\n"
              "x y\n"
              "\n"
              "nospace\n"
              "neg -1\n"
              "plus +5\n"
              "bad 4x\n"
              "trailing \n"
              "  0\n"
              "far 400\n");
    const QStringList table = GigaAMVocabulary::loadVocabulary(folder.path(), u"v3_e2e_ctc_vocab.txt"_qs);
    // The largest id, 400, sets the length, although only five ids are named.
    ASSERT_EQ(table.size(), 401);
    EXPECT_EQ(table[17], u"▁при"_qs);
    EXPECT_EQ(table[3], u"a b"_qs);
    // A leading plus sign is accepted, so "+5" is id 5.
    EXPECT_EQ(table[5], u"plus"_qs);
    EXPECT_EQ(table[0], u" "_qs) << "a token may itself be a space";
    EXPECT_EQ(table[400], u"far"_qs);
    // "bad 4x" is rejected whole and not read as id 4.
    EXPECT_TRUE(table[4].isEmpty());
    EXPECT_TRUE(table[399].isEmpty());
    EXPECT_FALSE(table.contains(u"x"_qs));
    EXPECT_FALSE(table.contains(u"neg"_qs));
    EXPECT_FALSE(table.contains(u"bad"_qs));
}

TEST(GigaAMVocabulary, TableStaysBoundedAndNeverEmpty)
{
    QTemporaryDir folder;
    // The three oversized ids are one beyond 32 bits, one that is merely above the limit and one
    // beyond 64 bits. None may wrap round to a small id or stretch the table, so "w 2" alone gives
    // three entries.
    const QString huge = writeFile(folder, u"huge.txt"_qs, "x 99999999999\ny 1000001\nz 99999999999999999999999\nw 2\n");
    const QStringList table = GigaAMVocabulary::readVocabularyFile(huge);
    EXPECT_EQ(table, (QStringList{QString(), QString(), u"w"_qs}));

    // The largest id allowed sets the table's length; one more is skipped.
    const QString edge = writeFile(folder, u"edge.txt"_qs, "y 65536\nv 65535\n");
    const QStringList longest = GigaAMVocabulary::readVocabularyFile(edge);
    ASSERT_EQ(longest.size(), GigaAMVocabulary::largestID + 1);
    EXPECT_EQ(longest.last(), u"v"_qs);
    EXPECT_FALSE(longest.contains(u"y"_qs));

    const QString none = writeFile(folder, u"none.txt"_qs, "no ids here\n");
    // With no usable line the table is one empty token, not an empty list.
    EXPECT_EQ(GigaAMVocabulary::readVocabularyFile(none), QStringList{QString()});
}

TEST(GigaAMVocabulary, AFileLargerThanTheLimitFailsTheLoad)
{
    QTemporaryDir folder;
    // Read whole, this would give the table "", "a".
    const QByteArray lines = "a 1\n" + QByteArray(qsizetype(GigaAMVocabulary::maximumFileBytes) - 3, '\n');
    // "a 1" and its newline are 4 bytes, and with the limit minus 3 newlines the file is exactly
    // one byte too long.
    const QString path = writeFile(folder, u"padded.txt"_qs, lines);
    EXPECT_THROW(GigaAMVocabulary::readVocabularyFile(path), GigaAMVocabulary::ReadError);
    const QString full = writeFile(folder, u"full.txt"_qs, lines.chopped(1));
    // One byte less is exactly the limit and still loads; the blank lines add no tokens.
    EXPECT_EQ(GigaAMVocabulary::readVocabularyFile(full), (QStringList{QString(), u"a"_qs}));
}

TEST(GigaAMVocabulary, AMissingFileFailsTheLoad)
{
    QTemporaryDir folder;
    // A named file that is absent is an error; the built-in table is not used in its place.
    EXPECT_THROW(GigaAMVocabulary::loadVocabulary(folder.path(), u"v3_e2e_ctc_vocab.txt"_qs),
                 GigaAMVocabulary::ReadError);
}

} // namespace
} // namespace qm
