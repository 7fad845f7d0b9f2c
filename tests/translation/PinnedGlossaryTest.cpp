// SPDX-License-Identifier: GPL-3.0-or-later
// The glossary file beside a long translation: how its lines are read, which
// side's file wins, and that a run never takes lines away from the user.
#include "translation/jobs/PinnedGlossary.h"

#include "support/WrittenFile.h"
#include "translation/engine/BookContextBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Pair = std::pair<QString, QString>;

// Runs the glossary functions on real files in a temporary directory, which GoogleTest makes anew
// with the fixture for each test. Tests write raw bytes, call the reader, the loader or the
// writer, and compare the pairs or the exact bytes left on disk.
class PinnedGlossaryTest : public ::testing::Test {
protected:
    // Checked here and not in a constructor because ASSERT needs a function returning void, and a
    // fatal failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    QString write(const QString& name, const QByteArray& bytes)
    {
        return test::writtenFile(temp.filePath(name), bytes);
    }
    // A missing file reads as empty bytes, the same as an empty file, so a check that nothing was
    // written has to ask QFile::exists instead.
    QByteArray read(const QString& name)
    {
        QFile file(temp.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir temp;
};

TEST_F(PinnedGlossaryTest, LinesAreReadInOrderWithCommentsAndHalfPairsSkipped)
{
    EXPECT_EQ(glossaryFilePath(u"/a/book.epub"_qs), u"/a/book.glossary.txt"_qs);
    // The first equals sign divides a line, so "a = b = c" gives "a" and "b = c". A lone \r, \v
    // and the line separator \xe2\x80\xa8 end lines too, no-break spaces are trimmed, and the
    // second Ivan is kept beside the first.
    const QString path = write(u"g.txt"_qs, "  \t# a comment = no\n"
                                            "Ivan = Иван\r\n"
                                            "= x\rx =\n"
                                            "a = b = c\v"
                                            "\u00a0Anna\u00a0=\tАнна \xe2\x80\xa8"
                                            "no equals here\n\n"
                                            "Ivan = Ваня\n");
    EXPECT_EQ(readGlossaryLines(path), (GlossaryPairs{Pair{u"Ivan"_qs, u"Иван"_qs}, Pair{u"a"_qs, u"b = c"_qs},
                                                      Pair{u"Anna"_qs, u"Анна"_qs}, Pair{u"Ivan"_qs, u"Ваня"_qs}}));
    // One invalid UTF-8 sequence makes the whole file yield no pairs.
    EXPECT_TRUE(readGlossaryLines(write(u"bad.txt"_qs, "x = \xff\xfe")).empty());
    EXPECT_TRUE(readGlossaryLines(temp.filePath(u"missing.txt"_qs)).empty());
}

TEST_F(PinnedGlossaryTest, TheOutputSideFileWinsUnlessItHoldsNoPair)
{
    write(u"book.glossary.txt"_qs, "Ivan = Iwan\n");
    const QString source = temp.filePath(u"book.epub"_qs);
    QDir(temp.path()).mkpath(u"translate/de"_qs);
    const QString output = temp.filePath(u"translate/de/book.epub"_qs);
    write(u"translate/de/book.glossary.txt"_qs, "# only comments\n");
    EXPECT_EQ(loadPinnedGlossary(source, output), (GlossaryPairs{Pair{u"Ivan"_qs, u"Iwan"_qs}}));
    // With one pair of its own the output side's file is used alone: Ivan from the source side is
    // not merged in.
    write(u"translate/de/book.glossary.txt"_qs, "Anna = Anja\n");
    EXPECT_EQ(loadPinnedGlossary(source, output), (GlossaryPairs{Pair{u"Anna"_qs, u"Anja"_qs}}));
}

TEST_F(PinnedGlossaryTest, ARunKeepsTheUsersLinesAndAppendsOnlyNewTerms)
{
    const QString output = temp.filePath(u"book.epub"_qs);
    TranslationEngine::BookContextBox box;
    box.mergeGlossary({{u"Ivan"_qs, u"Иван"_qs}, {u"Anna"_qs, u"Анна"_qs}});

    // A first run writes the header and the pairs.
    writeGlossaryFile(box, output);
    EXPECT_EQ(read(u"book.glossary.txt"_qs),
              "# Glossary used for this translation (source = translation).\n"
              "# Edit any rendering and re-run the job with Force re-translate to apply.\n"
              "Ivan = Иван\nAnna = Анна\n");

    // The user's edits, comments and case variants survive the next run.
    const QByteArray edited = "# my notes\nivan = Ваня\nAnna = Аня\nPetr = Пётр";
    write(u"book.glossary.txt"_qs, edited);
    // The box still holds Ivan and Anna with other renderings. Neither is appended, because "ivan"
    // matches Ivan whatever the case and the user's rendering stands; Boris is the one new term.
    box.mergeGlossary({{u"Boris"_qs, u"Борис"_qs}});
    writeGlossaryFile(box, output);
    EXPECT_EQ(read(u"book.glossary.txt"_qs), edited + "\nBoris = Борис\n");

    // Nothing new: the file is not touched.
    writeGlossaryFile(box, output);
    // Boris is now found in the file itself, so a repeated run does not append him twice.
    EXPECT_EQ(read(u"book.glossary.txt"_qs), edited + "\nBoris = Борис\n");

    // An empty glossary writes nothing.
    writeGlossaryFile(TranslationEngine::BookContextBox{}, temp.filePath(u"other.txt"_qs));
    EXPECT_FALSE(QFile::exists(temp.filePath(u"other.glossary.txt"_qs)));
}

} // namespace
} // namespace qm
