// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/speech/LibriVox.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace qm::test {

// The words a transcript is scored on: lower-case, punctuation dropped, letters
// of every script and digits kept (numbers count as the reference writes them),
// an apostrophe inside a word kept, and the Russian ё read as е.
inline QStringList scoredWords(const QString& text)
{
    static const QRegularExpression outsideWords(QStringLiteral("[^\\p{L}\\p{N}']+|(?<![\\p{L}])'|'(?![\\p{L}])"));
    QString folded = text.toLower();
    folded.replace(QChar(0x0451), QChar(0x0435));
    return folded.split(outsideWords, Qt::SkipEmptyParts);
}

// Substitutions, insertions and deletions over the reference's word count.
inline double wordErrorRate(const QString& reference, const QString& hypothesis)
{
    const QStringList said = scoredWords(reference);
    return said.isEmpty() ? 0.0 : double(wordEditDistance(said, scoredWords(hypothesis))) / double(said.size());
}

} // namespace qm::test
