// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SanitizedFileName.h"

#include "base/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <vector>

using namespace qm;

namespace {

// Checks how titles become file names: separators and reserved characters turn into spaces, runs
// of spaces shrink, outer blanks and leading dots go, and long results are cut by characters and
// by bytes. A title with nothing left becomes Untitled. The first test pins exact results, the
// second checks rules that must hold for awkward titles, and the last writes names built from the
// result into a real folder.
QString repeated(const QString& piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Counts grapheme clusters, so a letter with its combining accent or a two-part flag is one.
// toNextBoundary gives -1 once past the end, so empty text counts 0.
qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace

TEST(SanitizedFileNameTest, TurnsTitlesIntoSafeNames)
{
    struct Case {
        const char* label;
        QString text;
        qsizetype maxLength;
        QString expected;
    };
    // Three emoji held together by zero width joiners. The joiners are replaced by spaces, so the
    // family falls apart into three separate emoji.
    const QString family = QStringLiteral("👨\u200D👩\u200D👧");
    // Pairs of spaces are halved in a single pass, not until none is left: three become two, four
    // become two and five become three. That is also why "Interview: Part" ends with one space, as
    // the replaced colon and the real space form a pair.
    const std::vector<Case> cases = {
        {"colon and slash", QStringLiteral("Interview: Part 1/2"), 80, QStringLiteral("Interview Part 1 2")},
        {"all nine characters", QStringLiteral("a/b:c?d\"e<f>g|h\\i*j"), 80, QStringLiteral("a b c d e f g h i j")},
        {"only replaced characters", QStringLiteral("/:?\"<>|\\* \t\n\r\u0000\u200B"), 80, QStringLiteral("Untitled")},
        {"empty", QString(), 80, QStringLiteral("Untitled")},
        {"tab and line feed", QStringLiteral("a\tb\nc"), 80, QStringLiteral("a b c")},
        {"joiner inside an emoji", family, 80, QStringLiteral("👨 👩 👧")},
        {"three spaces", QStringLiteral("a   b"), 80, QStringLiteral("a  b")},
        {"four spaces", QStringLiteral("a    b"), 80, QStringLiteral("a  b")},
        {"five spaces", QStringLiteral("a     b"), 80, QStringLiteral("a   b")},
        {"separators trimmed", QStringLiteral("\u00A0\u2028 Title \u2029\u3000"), 80, QStringLiteral("Title")},
        {"other scripts kept", QStringLiteral("Привет, мир! ¿Qué tal? 会议"), 80, QStringLiteral("Привет, мир! ¿Qué tal 会议")},
        {"81 with a space at 80", repeated(QStringLiteral("a"), 79) + QStringLiteral(" b"), 80, repeated(QStringLiteral("a"), 79)},
        {"exactly 80", repeated(QStringLiteral("ж"), 80), 80, repeated(QStringLiteral("ж"), 80)},
        {"counts characters not bytes", repeated(QStringLiteral("ж"), 100), 80, repeated(QStringLiteral("ж"), 80)},
        {"accented letters count once", repeated(QStringLiteral("e\u0301"), 41), 40, repeated(QStringLiteral("e\u0301"), 40)},
        {"emoji count once", repeated(QStringLiteral("🎙"), 45), 40, repeated(QStringLiteral("🎙"), 40)},
        {"line separator survives the cut", repeated(QStringLiteral("a"), 79) + QStringLiteral("\u2028bc"), 80,
         repeated(QStringLiteral("a"), 79) + QStringLiteral("\u2028")},
        {"dot", QStringLiteral("."), 80, QStringLiteral("Untitled")},
        {"parent folder", QStringLiteral(".."), 80, QStringLiteral("Untitled")},
        {"spaced parent folder", QStringLiteral("  ..  "), 80, QStringLiteral("Untitled")},
        {"dots before the cut", QStringLiteral("....ab"), 1, QStringLiteral("a")},
        {"path climbing", QStringLiteral("../../etc/passwd"), 80, QStringLiteral("etc passwd")},
        {"page title climbing", QStringLiteral("../../../etc/evil"), 80, QStringLiteral("etc evil")},
        {"hidden name", QStringLiteral(".notes"), 80, QStringLiteral("notes")},
        {"spaced leading dots", QStringLiteral(" . . .bashrc"), 80, QStringLiteral("bashrc")},
        {"dots among text kept", QStringLiteral("v1.2..3"), 80, QStringLiteral("v1.2..3")},
        {"no room at all", QStringLiteral("Title"), 0, QStringLiteral("Untitled")},
    };
    // The cases also fix the order of steps. Leading dots go before the cut, so "....ab" cut to
    // one character gives "a" and not an empty name. A space left at the end by the cut is trimmed
    // afterwards, but a line separator there is kept, although the same separator is trimmed from
    // the outside of a full title.
    for (const Case& c : cases)
        EXPECT_EQ(sanitizedFileName(c.text, c.maxLength), c.expected) << c.label;
}

TEST(SanitizedFileNameTest, ResultIsAlwaysOneNonEmptyComponent)
{
    // Titles made of characters that get replaced or stripped, and others far over the limit.
    const std::vector<QString> titles = {
        QStringLiteral("/"), QStringLiteral("a/b\\c"), QStringLiteral("\u0001\u007F\u0085"), QStringLiteral("..."),
        repeated(QStringLiteral("/ "), 200), repeated(QStringLiteral("x"), 500), QStringLiteral("\u202Egnp.exe"),
    };
    for (const QString& title : titles) {
        const QString name = sanitizedFileName(title, 80);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.contains(u'/'));
        EXPECT_FALSE(name.contains(QChar(0)));
        // These two names stand for the folder itself and its parent, so no file could be created
        // under them.
        EXPECT_NE(name, QStringLiteral("."));
        EXPECT_NE(name, QStringLiteral(".."));
        EXPECT_LE(characterCount(name), 80);
    }
}

// Names are capped in bytes too, between characters, so that the longest
// name a caller builds from one still fits a Linux folder and is written.
TEST(SanitizedFileNameTest, LongTitlesInAnyScriptFitTheFolderAndAreWritten)
{
    struct Case {
        const char* label;
        QString text;
        qsizetype maxLength;
        QString expected;
    };
    const QString flag = QStringLiteral("🇺🇦"); // two code points, eight bytes, one character
    const QString accented = QStringLiteral("e\u0301");
    // The byte limit pinned here is 200. An ideograph takes three bytes, so 66 make 198 and a 67th
    // would make 201. One letter and 24 flags of eight bytes make 193, and another flag would make
    // 201, so it is left out whole.
    const std::vector<Case> cases = {
        {"ascii by characters", repeated(u"a"_qs, 300), 80, repeated(u"a"_qs, 80)},
        {"cyrillic fits", repeated(u"ж"_qs, 100), 80, repeated(u"ж"_qs, 80)},
        {"80 cjk", repeated(u"会"_qs, 80), 80, repeated(u"会"_qs, 66)},
        {"cjk at the limit", repeated(u"会"_qs, 66), 80, repeated(u"会"_qs, 66)},
        {"cjk one over", repeated(u"会"_qs, 67), 80, repeated(u"会"_qs, 66)},
        {"bytes at the limit", repeated(u"a"_qs, 200), 1000, repeated(u"a"_qs, 200)},
        {"one byte over", repeated(u"a"_qs, 201), 1000, repeated(u"a"_qs, 200)},
        {"a letter crossing the limit", repeated(u"a"_qs, 199) + u"ж"_qs, 1000, repeated(u"a"_qs, 199)},
        {"a letter ending at the limit", repeated(u"a"_qs, 198) + u"ж"_qs, 1000, repeated(u"a"_qs, 198) + u"ж"_qs},
        {"emoji", repeated(u"🎙"_qs, 80), 80, repeated(u"🎙"_qs, 50)},
        {"flags stay whole", u"a"_qs + repeated(flag, 30), 80, u"a"_qs + repeated(flag, 24)},
        {"marks stay on their letter", repeated(accented, 80), 80, repeated(accented, 66)},
        {"space before the cut trimmed", repeated(u"会"_qs, 66) + u" "_qs + repeated(u"会"_qs, 10), 80,
         repeated(u"会"_qs, 66)},
        {"one character longer than the limit", u"e"_qs + repeated(u"\u0301"_qs, 150), 80,
         u"e"_qs + repeated(u"\u0301"_qs, 99)},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // In the last case the letter and its 150 marks are one character of 301 bytes. Cutting
        // between characters would leave nothing, so the cut falls between marks: 1 + 99 * 2 = 199
        // bytes, and one more mark would make 201.
        const QString name = sanitizedFileName(c.text, c.maxLength);
        EXPECT_EQ(name, c.expected);
        EXPECT_LE(name.toUtf8().size(), sanitizedFileNameMaxBytes);
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name); // no half of a surrogate pair
        // The longest names the readable copies, the comment threads and the
        // exports build around it.
        const QStringList built = {u"100 - "_qs + name + u".txt"_qs, name + u" (ABCDEF).txt"_qs,
                                   name + u" — comments (9999).txt"_qs, name + u" (10000).srt"_qs};
        for (const QString& file : built) {
            // Linux allows 255 bytes for one name. The longest addition, the comments one, takes
            // 24 bytes because its dash needs three, so a name of 200 bytes comes to 224.
            EXPECT_LE(file.toUtf8().size(), 255) << file.toStdString();
            const QString path = folder.filePath(file);
            EXPECT_NO_THROW(writeFileAtomically(path, "text")) << file.toStdString();
            // Removed at once, so that the listing at the end shows just what the atomic writes
            // left behind.
            EXPECT_TRUE(QFile::remove(path)) << file.toStdString();
        }
    }
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would be
    // seen.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}
