// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/QMQueuedTask.h"

#include "base/JsonFields.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMTaskQueueError.h"

#include <cmath>
#include <limits>

namespace qm {

// Checks, converts, compares and orders the records of phone tasks. validate ties content to
// state: a deleted task holds no payload, result or failure text, while a task in another state
// needs a payload that passes its own checks. fromJson looks at keys and types but not at these
// rules, so a record that was read still has to go through validate.
void QMQueuedTask::validate() const
{
    // The largest 64-bit value is refused as a revision, so adding one to a valid revision cannot
    // wrap round to 0.
    if (!std::isfinite(created) || revision >= std::numeric_limits<quint64>::max() || result.toUtf8().size() > 120000
        || failure.toUtf8().size() > 8000)
        throw QMTaskQueueError(linktext::badTaskRecord);
    if (state == QMTaskState::deleted) {
        if (payload || !result.isEmpty() || !failure.isEmpty())
            throw QMTaskQueueError(linktext::deletedHasData);
        return;
    }
    if (!payload)
        throw QMTaskQueueError(linktext::noSourceMaterial);
    payload->validate();
}

const char* QMQueuedTask::statusText() const
{
    // The order matters: a delete request hides a cancel request, and a cancel request stops
    // showing once the task has reached a final state.
    if (deleteRequested)
        return linktext::deleteAtNextContact;
    if (cancelRequested && !isFinal(state))
        return linktext::cancelAtNextContact;
    return stateStatusText(state);
}

QJsonObject QMQueuedTask::toJson() const
{
    // A double holds whole numbers exactly only up to 2^53, so the 64-bit revision goes through a
    // conversion of its own.
    QJsonObject object{{QStringLiteral("id"), linkjson::uuidText(id)},
                       {QStringLiteral("pairingID"), linkjson::uuidText(pairingID)},
                       {QStringLiteral("created"), created},
                       {QStringLiteral("state"), rawValue(state)},
                       {QStringLiteral("revision"), linkjson::uint64Json(revision)},
                       {QStringLiteral("result"), result},
                       {QStringLiteral("failure"), failure},
                       {QStringLiteral("cancelRequested"), cancelRequested},
                       {QStringLiteral("deleteRequested"), deleteRequested}};
    if (payload)
        object.insert(QStringLiteral("payload"), payload->toJson());
    return object;
}

QMQueuedTask QMQueuedTask::fromJson(const QJsonObject& object)
{
    QMQueuedTask task;
    task.id = linkjson::requireUuid(object, QStringLiteral("id"));
    task.pairingID = linkjson::requireUuid(object, QStringLiteral("pairingID"));
    task.created = linkjson::requireDate(object, QStringLiteral("created"));
    const QJsonValue payload = object.value(QStringLiteral("payload"));
    if (!payload.isUndefined() && !payload.isNull()) {
        if (!payload.isObject())
            json::throwFieldError(QStringLiteral("payload"), "is not an object");
        task.payload = QMTaskPayload::fromJson(payload.toObject());
    }
    task.state = json::requireEnum(object, QStringLiteral("state"), taskStateFromRawValue);
    task.revision = linkjson::requireUint64(object, QStringLiteral("revision"));
    task.result = json::requireString(object, QStringLiteral("result"));
    task.failure = json::requireString(object, QStringLiteral("failure"));
    task.cancelRequested = json::requireBool(object, QStringLiteral("cancelRequested"));
    task.deleteRequested = json::requireBool(object, QStringLiteral("deleteRequested"));
    return task;
}

bool QMQueuedTask::operator==(const QMQueuedTask& other) const
{
    return id == other.id && pairingID == other.pairingID && created == other.created && payload == other.payload
           && state == other.state && revision == other.revision && sameUnicodeText(result, other.result)
           && sameUnicodeText(failure, other.failure) && cancelRequested == other.cancelRequested
           && deleteRequested == other.deleteRequested;
}

bool taskOrderLess(const QMQueuedTask& a, const QMQueuedTask& b)
{
    if (a.created != b.created)
        return a.created < b.created;
    // Without this tie-break, tasks created at the same moment would have no settled order. The
    // comparison also needs finite times, which validate ensures, since NaN would break the strict
    // order that sorting requires.
    return linkjson::uuidText(a.id) < linkjson::uuidText(b.id);
}

} // namespace qm
