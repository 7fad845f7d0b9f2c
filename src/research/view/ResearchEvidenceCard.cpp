// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchEvidenceCard.h"

namespace qm::ResearchEvidenceCard {

// Converts between typed tag text and a tag list.
QStringList parseTags(const QString& text)
{
    QStringList tags;
    for (const QString& piece : text.split(u',', Qt::SkipEmptyParts)) {
        // Trimming comes before the empty test, so "a, ,b" gives a and b.
        const QString tag = piece.trimmed();
        if (!tag.isEmpty())
            tags.append(tag);
    }
    return tags;
}

QString syncTagsText(const QString& tagsText, const QStringList& tags)
{
    // The comparison includes order and duplicates.
    return parseTags(tagsText) == tags ? tagsText : tags.join(QStringLiteral(", "));
}

} // namespace qm::ResearchEvidenceCard
