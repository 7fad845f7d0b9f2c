// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryIndex.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace qm::library {

class IndexConnection;

// What the library search reads of the library index: the documents, a
// token's postings and the documents whose folded texts hold given runs.
// Each call answers LibraryIndex's of the same name, and none when the
// connection is closed.
class IndexDocumentReads {
public:
    explicit IndexDocumentReads(IndexConnection& connection) : m_connection(connection) {}

    std::optional<std::vector<LibraryIndex::Document>> documents();
    std::optional<LibraryIndex::Postings> postingsOf(const QString& token);
    std::optional<QStringList> tokensStartingWith(const QString& prefix, qsizetype limit);
    std::optional<QHash<QUuid, qint64>> documentKeysByItem(const std::function<QByteArray(const QUuid& item)>& ownFile);
    std::optional<std::vector<qint64>> documentsHoldingRuns(const std::vector<quint64>& runs);

private:
    IndexConnection& m_connection;
};

} // namespace qm::library
