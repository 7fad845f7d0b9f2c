// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibrarySource.h"

#include "base/JsonFields.h"
#include "library/StableIdentifier.h"

namespace qm {

// Builds what a retrieval source needs from a library item's id and title. The pair links both
// functions: the item text is first and becomes externalID, the stable identifier is second and
// becomes id, so both must keep that order.
std::pair<QString, QString> librarySourceIdentifiers(const QUuid& itemId)
{
    const QString itemText = json::uuidText(itemId);
    return {itemText, makeStableIdentifier(QStringLiteral("src"), {itemText, QString()})};
}

AssistantRAGSource librarySource(const QUuid& itemId, const std::pair<QString, QString>& identifiers,
                                 const QString& title)
{
    AssistantRAGSource source;
    source.id = identifiers.second;
    source.displayName = title;
    source.kind = AssistantRAGSource::Kind::libraryItem;
    source.resourceID = itemId;
    source.externalID = identifiers.first;
    return source;
}

} // namespace qm
