// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryIndex.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace qm::library {

class IndexConnection;

// What a start reads of the library index's records: the kept items of the
// files that did not change, newest first, and the files' stamps. Each call
// answers LibraryIndex's of the same name, and none when the connection is
// closed.
class IndexRecordReads {
public:
    explicit IndexRecordReads(IndexConnection& connection) : m_connection(connection) {}

    void takeCurrent(const std::function<std::optional<LibraryIndex::FileStamp>(const QString& path)>& currentStamp,
        const std::function<void(const QString& path, HistoryItem item)>& take, LibraryIndex::Content content,
        const std::function<void()>& batchEnded);
    std::optional<qint64> keptBodyBytes();
    std::optional<QHash<QString, LibraryIndex::FileStamp>> recordStamps();
    int entryCount();

private:
    IndexConnection& m_connection;
};

} // namespace qm::library
