// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/WordOverlap.h"

#include <algorithm>

namespace qm {

namespace {

QString comparable(const QString& word)
{
    // Composed form first, so an accent typed as one character or as a letter
    // with a combining mark compares equal.
    const QString lower = word.normalized(QString::NormalizationForm_C).toLower().replace(u'ё', u'е');
    QString kept;
    for (char32_t codePoint : lower.toUcs4()) {
        if (QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint))
            kept.append(QString::fromUcs4(&codePoint, 1));
    }
    return kept;
}

QStringList comparable(const QStringList& words)
{
    QStringList result;
    result.reserve(words.size());
    for (const QString& word : words)
        result.append(comparable(word));
    return result;
}

} // namespace

int WordOverlap::overlapWordCount(const QStringList& previous, const QStringList& next, int maxOverlap)
{
    const int longest = int(std::min({previous.size(), next.size(), qsizetype(maxOverlap)}));
    for (int k = longest; k >= 1; --k) {
        if (comparable(previous.mid(previous.size() - k)) == comparable(next.mid(0, k)))
            return k;
    }
    return 0;
}

} // namespace qm
