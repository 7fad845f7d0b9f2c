// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Json.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qm {

// Reads a list file kept as one JSON array. No file gives an empty list. A
// file that cannot be read, is not an array, or holds an element `decode`
// rejects (by throwing) gives an empty list too: the failure is logged on the
// "download" channel as `logPrefix` + its description, and the file is moved
// aside (see setAsideUnreadableFile) so that the next save keeps it.
QList<QJsonValue> readStoredListElements(const QString& path, const QString& logPrefix, const QDateTime& now,
                                         const std::function<void(const QJsonValue&)>& check);

template <typename T, typename Decode>
QList<T> loadStoredList(const QString& path, const QString& logPrefix, const QDateTime& now, Decode decode)
{
    QList<T> decoded;
    const QList<QJsonValue> elements =
        readStoredListElements(path, logPrefix, now, [&](const QJsonValue& value) { decoded.append(decode(value)); });
    if (decoded.size() != elements.size())
        decoded.clear();
    return decoded;
}

} // namespace qm
