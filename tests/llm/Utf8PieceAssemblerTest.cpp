// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/Utf8PieceAssembler.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Pieces as byte tokens deliver them, and what each append hands on.
TEST(Utf8PieceAssembler, HandsOnWholeCharactersOnly)
{
    struct Case {
        const char* name;
        std::vector<QByteArray> pieces;
        QStringList expected;
    };
    const QByteArray ze = QStringLiteral("ж").toUtf8();     // 2 bytes
    const QByteArray euro = QStringLiteral("€").toUtf8();   // 3 bytes
    const QByteArray emoji = QStringLiteral("😀").toUtf8(); // 4 bytes
    const std::vector<Case> cases = {
        {"ascii", {"ab", "c"}, {u"ab"_qs, u"c"_qs}},
        {"two-byte letter split", {ze.left(1), ze.mid(1)}, {u""_qs, u"ж"_qs}},
        {"three bytes one by one", {euro.left(1), euro.mid(1, 1), euro.mid(2)}, {u""_qs, u""_qs, u"€"_qs}},
        {"text then a cut emoji", {"a" + emoji.left(2), emoji.mid(2) + "b"}, {u"a"_qs, u"😀b"_qs}},
        {"stray continuation byte passes on", {QByteArray("\x80", 1), "x"}, {u"\uFFFD"_qs, u"x"_qs}},
    };
    for (const Case& c : cases) {
        Utf8PieceAssembler assembler;
        QStringList got;
        for (const QByteArray& piece : c.pieces)
            got << assembler.append(piece);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

} // namespace
} // namespace qm
