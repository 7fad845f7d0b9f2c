// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/internal/Graphemes.h"

#include <QTextBoundaryFinder>

namespace qm {

// Splits or counts text by walking Qt's grapheme boundaries from the start; both functions use the
// same walk, so the count equals the list's size.
QStringList graphemes(const QString& text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder returns -1 past the last boundary, which ends the loop; empty text gives an empty
    // list.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        characters.append(text.mid(start, end - start));
        start = end;
    }
    return characters;
}

int graphemeLength(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace qm
