// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/BodySplit.h"

#include <QRegularExpression>

namespace qm::DocumentRepacker {

BodySplit splitAtBody(const QString& chapter)
{
    static const QRegularExpression openingTag(QStringLiteral("<body(?:\"[^\"]*\"|'[^']*'|[^>\"'])*>"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch opening = openingTag.match(chapter);
    if (!opening.hasMatch())
        return {{}, chapter, {}};
    const qsizetype bodyStart = opening.capturedEnd();
    const qsizetype closing = chapter.indexOf(QStringLiteral("</body>"), bodyStart, Qt::CaseInsensitive);
    if (closing < 0)
        return {{}, chapter, {}};
    return {chapter.left(bodyStart), chapter.mid(bodyStart, closing - bodyStart), chapter.mid(closing)};
}

QString cyrillicLetters(const QString& text)
{
    QString letters;
    for (const QChar character : text) {
        // The block lies in the basic plane, so no surrogate can be in it.
        if (character.unicode() >= 0x0400 && character.unicode() <= 0x04FF)
            letters.append(character);
    }
    return letters;
}

} // namespace qm::DocumentRepacker
