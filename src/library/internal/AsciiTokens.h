// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <QVarLengthArray>

namespace qm::library {

// The search's tokens of a text made of ASCII units only, as forEachToken
// gives them: for ASCII the folding is A to Z in small letters, a token is a
// run of letters and digits, and a piece of one unit is a token only when
// it is a digit. Most transcripts are English and take this path, which
// folds and splits in one pass over the units, without building the folded
// text unit by unit or calling the character tables.

// Whether every unit of the text is below 0x80. The units are joined by a
// plain or, which the compiler does many at a time.
inline bool isAsciiText(QStringView text)
{
    const char16_t* units = text.utf16();
    char16_t any = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        any |= units[i];
    return any < 0x80;
}

// Hands each token of an ASCII text to `take` as a view of its folded units
// that lasts for the call. A passage's folded units fit on the stack.
template <typename Take>
void forEachAsciiToken(QStringView text, Take&& take)
{
    const char16_t* units = text.utf16();
    QVarLengthArray<char16_t, 2560> buffer(text.size());
    char16_t* folded = buffer.data();
    qsizetype pieceStart = -1;
    const auto endPiece = [&](qsizetype end) {
        const qsizetype length = end - pieceStart;
        if (length >= 2 || (folded[pieceStart] >= u'0' && folded[pieceStart] <= u'9'))
            take(QStringView(folded + pieceStart, length));
        pieceStart = -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = units[i];
        const char16_t lowered = unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
        folded[i] = lowered;
        const bool belongs = (lowered >= u'a' && lowered <= u'z') || (lowered >= u'0' && lowered <= u'9');
        if (belongs && pieceStart < 0)
            pieceStart = i;
        else if (!belongs && pieceStart >= 0)
            endPiece(i);
    }
    if (pieceStart >= 0)
        endPiece(text.size());
}

} // namespace qm::library
