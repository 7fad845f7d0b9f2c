// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

namespace qm {

// What the host knows now about the sources an answer may cite. Document maps
// are keyed by the file URL text that `citationDocumentURL` gives. A map
// without a key and an empty map mean the same: nothing known.
struct AssistantCitationSourceInputs {
    QHash<QUuid, QString> attachmentDigests;
    QSet<QUuid> libraryItemIDs;
    QHash<QUuid, QString> libraryItemDigests;
    QHash<QUuid, QString> libraryItemRevisions;
    QHash<QString, QString> documentDigests;
    QHash<QString, QString> documentRevisions;
};

} // namespace qm
