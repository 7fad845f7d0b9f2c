// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGSource.h"

#include <QString>
#include <QUuid>

#include <utility>

namespace qm {

// The identifiers of a library item as a retrieval source: its id in
// upper-case text and its "src" identifier made from that text.
std::pair<QString, QString> librarySourceIdentifiers(const QUuid& itemId);

// The retrieval source of a library item titled `title`, from its identifiers.
AssistantRAGSource librarySource(const QUuid& itemId, const std::pair<QString, QString>& identifiers,
                                 const QString& title);

} // namespace qm
