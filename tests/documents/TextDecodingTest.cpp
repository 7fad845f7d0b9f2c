// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentExtractorError.h"
#include "documents/DocumentTestFiles.h"
#include "documents/TextDecoding.h"
#include "support/LoggedText.h"
#include "support/ResultWithin.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include <sys/stat.h>

namespace qm::DocumentExtractor {
namespace {

const QString russianProse = QStringLiteral(
    "Вечером мы долго гуляли по набережной и говорили о книгах, которые прочли этим летом.");

QByteArray utf16le(const QString& text, bool mark)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

TEST(TextDecodingTest, EachEncodingIsRecognisedAndOnlyFallbacksAreLogged)
{
    test::DocumentTestFiles files;
    const QString french = QStringLiteral("Le café était très chaud à Noël, déjà prêt pour l'été.");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
        const char* logged; // the log line, or none
    };
    const QString twentyLetters = QStringLiteral("Абвгд еёжзи йклмн опрст"); // exactly 20 letters
    const Case cases[] = {
        {"utf8.txt", QStringLiteral("Grüße, мир! 日本").toUtf8(), QStringLiteral("Grüße, мир! 日本"), nullptr},
        {"marked.txt", utf16le(russianProse, true), russianProse, nullptr},
        {"unmarked.txt", utf16le(russianProse, false), russianProse, nullptr},
        {"a.txt", test::windows1251(russianProse), russianProse, "read a.txt as Windows-1251"},
        {"short.txt", test::windows1251(twentyLetters), QString::fromLatin1(test::windows1251(twentyLetters)),
         "read short.txt as ISO-Latin-1 (last-resort — verify if output looks garbled)"},
        {"french.txt", french.toLatin1(), french,
         "read french.txt as ISO-Latin-1 (last-resort — verify if output looks garbled)"},
    };
    for (const Case& c : cases) {
        const QString before = test::loggedLines();
        const QString name = QLatin1String(c.name);
        EXPECT_EQ(readTextFile(files.write(name, c.bytes)), c.expected) << c.name;
        const QString added = test::loggedLines().mid(before.size());
        if (c.logged)
            EXPECT_TRUE(added.contains(QString::fromUtf8(c.logged))) << c.name << ": " << added.toStdString();
        else
            EXPECT_FALSE(added.contains(QStringLiteral("read ") + name)) << c.name;
    }
}

TEST(TextDecodingTest, SingleByteTextIsNeverTakenForUnmarkedUtf16)
{
    // Even byte counts of Latin-1 and Windows-1251 prose: read in pairs they
    // would be valid UTF-16 of CJK characters.
    const QByteArray french = QStringLiteral("Élève à l'école, où ça va très bien.").toLatin1();
    ASSERT_EQ(french.size() % 2, 0);
    EXPECT_EQ(decodeText(french).encoding, TextEncoding::latin1);
    QByteArray russian = test::windows1251(russianProse);
    if (russian.size() % 2 != 0)
        russian.append(' ');
    EXPECT_EQ(decodeText(russian).encoding, TextEncoding::windows1251);
    // Plain ASCII is UTF-8.
    EXPECT_EQ(decodeText("a b c d e f").encoding, TextEncoding::utf8);
}

TEST(TextDecodingTest, CyrillicTestNeedsMoreThanTwentyLettersAndAThirdCyrillic)
{
    EXPECT_TRUE(looksLikeCyrillic(russianProse));
    EXPECT_FALSE(looksLikeCyrillic(QStringLiteral("Абвгдеёжзийклмнопрст"))); // 20 letters
    EXPECT_TRUE(looksLikeCyrillic(QStringLiteral("Абвгдеёжзийклмнопрсту")));  // 21
    // 10 Cyrillic among 40 letters is a quarter.
    EXPECT_FALSE(looksLikeCyrillic(QStringLiteral("abcdefghijklmnopqrstuvwxyzabcd Абвгдеёжзи")));
    // Only the first 4,000 scalars count.
    EXPECT_FALSE(looksLikeCyrillic(QString(4000, u'x') + russianProse));
}

TEST(TextDecodingTest, UnreadableFilesFailWithTheirName)
{
    // A FIFO under a text name would wait for a writer for ever.
    test::DocumentTestFiles files;
    const QString fifo = files.path(QStringLiteral("pipe.txt"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const auto kind = test::resultWithin(std::chrono::seconds(10), [&fifo] {
        try {
            readTextFile(fifo);
        } catch (const Error& error) {
            return int(error.kind());
        }
        return -1;
    });
    ASSERT_TRUE(kind.has_value()) << "the read waited on the FIFO";
    EXPECT_EQ(*kind, int(Error::Kind::readFailed));

    try {
        readTextFile(QStringLiteral("/nonexistent/folder/missing.txt"));
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), Error::Kind::readFailed);
        EXPECT_EQ(error.detail(), QStringLiteral("missing.txt"));
    }
}

QString table(const QByteArray& csv, QChar separator = u',')
{
    return parseDelimitedText(decodeText(csv).text, separator, QStringLiteral("t.csv"));
}

TEST(TextDecodingTest, DelimitedTablesBecomeTabSeparatedRows)
{
    struct Case {
        const char* label;
        QByteArray input;
        QChar separator;
        QString expected;
    };
    const Case cases[] = {
        {"quoted comma and doubled quotes", "name,quote\r\nAnn,\"Hello, \"\"world\"\"\"\r\n", u',',
         QStringLiteral("name\tquote\nAnn\tHello, \"world\"")},
        {"blank rows dropped", "a,b\n,,\n   \n\nc,d\n", u',', QStringLiteral("a\tb\nc\td")},
        {"line break inside a quoted cell", "\"one\r\ntwo\",x\n", u',', QStringLiteral("one\ntwo\tx")},
        {"tab inside a cell", "\"a\tb\",c", u',', QStringLiteral("a b\tc")},
        {"quote opening mid-field", "ab\"c,d\"e,f", u',', QStringLiteral("abc,de\tf")},
        {"short rows keep their length", "a,b,c\nd\n", u',', QStringLiteral("a\tb\tc\nd")},
        {"TSV keeps commas", "x, y\tz\n1,5\t2\n", u'\t', QStringLiteral("x, y\tz\n1,5\t2")},
        {"cells trimmed", "  a  ,\tb\t\n", u',', QStringLiteral("a\tb")},
        // A mark that combines with a separator or a quote makes one
        // character with it, which is then plain text of the cell.
        {"separator with a combining mark", "a,\xcc\x81" "b,c", u',', QStringLiteral("a,\u0301b\tc")},
        {"quote with a combining mark", "\"\xcc\x81x,y", u',', QStringLiteral("\"\u0301x\ty")},
        {"emoji sequences kept whole", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb,\xc3\xa9", u',',
         QStringLiteral("\U0001F469\u200D\U0001F4BB\t\u00E9")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table(c.input, c.separator), c.expected) << c.label;
    // CRLF and LF give the same rows.
    EXPECT_EQ(table("a,b\r\nc,d\r\n"), table("a,b\nc,d\n"));
}

TEST(TextDecodingTest, BadTablesFailWithTheirReason)
{
    struct Case {
        QByteArray input;
        Error::Kind kind;
        QString detail;
    };
    const Case cases[] = {
        {"a,b\nc,\"open", Error::Kind::corrupt, QStringLiteral("unterminated quoted field in t.csv")},
        {"", Error::Kind::noReadableText, QStringLiteral("no readable values found in t.csv")},
        {",,\n  ,\t\n", Error::Kind::noReadableText, QStringLiteral("no readable values found in t.csv")},
    };
    for (const Case& c : cases) {
        try {
            table(c.input);
            ADD_FAILURE() << c.input.constData();
        } catch (const Error& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.detail(), c.detail);
        }
    }
    // Through the file, an empty .csv names the file.
    test::DocumentTestFiles files;
    try {
        readDelimitedText(files.write(QStringLiteral("empty.csv"), {}), u',');
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.detail(), QStringLiteral("no readable values found in empty.csv"));
    }
}

} // namespace
} // namespace qm::DocumentExtractor
