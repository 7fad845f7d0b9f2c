// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackStore.h"

#include "base/JsonFields.h"

#include <QJsonArray>

namespace qm {

namespace {

// The records of the list; with `skipped`, one that does not decode is left
// out and counted there instead of failing the whole list.
template <typename Record>
QList<Record> recordsOf(const QJsonArray& array, int* skipped)
{
    QList<Record> records;
    for (const QJsonValue& value : array) {
        try {
            if (!value.isObject())
                throw json::JsonError("A stored record is not an object");
            records.append(Record::fromJson(value.toObject()));
        } catch (const json::JsonError&) {
            if (!skipped)
                throw;
            ++*skipped;
        }
    }
    return records;
}

template <typename Record>
QJsonArray arrayOf(const QList<Record>& records)
{
    QJsonArray array;
    for (const Record& record : records)
        array.append(record.toJson());
    return array;
}

} // namespace

QJsonObject FeedbackStore::toJson() const
{
    return {{QStringLiteral("queue"), arrayOf(queue)},
            {QStringLiteral("history"), arrayOf(history)},
            {QStringLiteral("recentDiagnostics"), arrayOf(recentDiagnostics)}};
}

FeedbackStore FeedbackStore::fromJson(const QJsonObject& object, int* skipped)
{
    FeedbackStore store;
    store.queue = recordsOf<FeedbackQueueItem>(json::requireArray(object, QStringLiteral("queue")), skipped);
    store.history = recordsOf<FeedbackReceipt>(json::requireArray(object, QStringLiteral("history")), skipped);
    store.recentDiagnostics =
        recordsOf<FeedbackEvent>(json::requireArray(object, QStringLiteral("recentDiagnostics")), skipped);
    return store;
}

} // namespace qm
