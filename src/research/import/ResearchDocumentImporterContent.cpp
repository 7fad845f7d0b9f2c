// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/import/ResearchDocumentImporterContent.h"

#include "documents/DocumentExtractorError.h"


#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace qm::ResearchDocumentImporter {

void Content::appendSection(
    const QString& piece, const QString& title, std::optional<qint64> page, std::optional<QString> originalPath)
{
    const QString separator = !piece.isEmpty() && !text.isEmpty() ? QStringLiteral("\n\n\n") : QString();
    const qint64 start = utf16Length + separator.size();
    const qint64 end = start + piece.size();
    if (end > maximumTextUnits)
        throw DocumentExtractor::Error::tooLarge(
            QStringLiteral("research text exceeds 32 million UTF-16 units; split the source into volumes"));
    text += separator;
    text += piece;
    utf16Length = end;
    sections.push_back({title, start, end, page, std::move(originalPath)});
}

bool containsControlCharacters(const QString& text)
{
    UChar32 scalar = 0;
    const auto* units = reinterpret_cast<const UChar*>(text.utf16());
    for (int32_t i = 0; i < static_cast<int32_t>(text.size());) {
        U16_NEXT(units, i, static_cast<int32_t>(text.size()), scalar);
        const auto category = u_charType(scalar);
        if (category == U_CONTROL_CHAR || category == U_FORMAT_CHAR)
            return true;
    }
    return false;
}

} // namespace qm::ResearchDocumentImporter
