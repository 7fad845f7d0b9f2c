// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SanitizedFileName.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <vector>

using namespace qm;

namespace {

QString repeated(const QString& piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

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
    const QString family = QStringLiteral("👨\u200D👩\u200D👧");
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
        {"accented letters count once", repeated(QStringLiteral("e\u0301"), 81), 80, repeated(QStringLiteral("e\u0301"), 80)},
        {"emoji count once", repeated(QStringLiteral("🎙"), 90), 80, repeated(QStringLiteral("🎙"), 80)},
        {"line separator survives the cut", repeated(QStringLiteral("a"), 79) + QStringLiteral("\u2028bc"), 80,
         repeated(QStringLiteral("a"), 79) + QStringLiteral("\u2028")},
        {"dot", QStringLiteral("."), 80, QStringLiteral("Untitled")},
        {"parent folder", QStringLiteral(".."), 80, QStringLiteral("Untitled")},
        {"spaced parent folder", QStringLiteral("  ..  "), 80, QStringLiteral("Untitled")},
        {"dots left by the cut", QStringLiteral("....a"), 2, QStringLiteral("Untitled")},
        {"path climbing", QStringLiteral("../../etc/passwd"), 80, QStringLiteral(".. .. etc passwd")},
        {"leading dot kept", QStringLiteral(".notes"), 80, QStringLiteral(".notes")},
        {"dots among text kept", QStringLiteral("v1.2..3"), 80, QStringLiteral("v1.2..3")},
        {"no room at all", QStringLiteral("Title"), 0, QStringLiteral("Untitled")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitizedFileName(c.text, c.maxLength), c.expected) << c.label;
}

TEST(SanitizedFileNameTest, ResultIsAlwaysOneNonEmptyComponent)
{
    const std::vector<QString> titles = {
        QStringLiteral("/"), QStringLiteral("a/b\\c"), QStringLiteral("\u0001\u007F\u0085"), QStringLiteral("..."),
        repeated(QStringLiteral("/ "), 200), repeated(QStringLiteral("x"), 500), QStringLiteral("\u202Egnp.exe"),
    };
    for (const QString& title : titles) {
        const QString name = sanitizedFileName(title, 80);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(name.contains(u'/'));
        EXPECT_FALSE(name.contains(QChar(0)));
        EXPECT_NE(name, QStringLiteral("."));
        EXPECT_NE(name, QStringLiteral(".."));
        EXPECT_LE(characterCount(name), 80);
    }
}
