// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/QMTaskPayload.h"
#include "link/QMTaskState.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// One phone task: the same record in a queue file and in a link message.
struct QMQueuedTask {
    QUuid id;
    QUuid pairingID;
    double created = 0; // seconds since 2001-01-01 00:00:00 UTC
    std::optional<QMTaskPayload> payload;
    QMTaskState state = QMTaskState::waiting;
    quint64 revision = 0;
    QString result;
    QString failure;
    bool cancelRequested = false;
    bool deleteRequested = false;

    // Throws QMTaskQueueError with the first failed check's text.
    void validate() const;
    // The short status text shown in the task list (an English key).
    const char* statusText() const;

    QJsonObject toJson() const;
    // Throws json::JsonError for a missing key, a wrong type, a bad UUID or an
    // unknown raw value.
    static QMQueuedTask fromJson(const QJsonObject& object);

    bool operator==(const QMQueuedTask& other) const;
};

// Task order: ascending `created`, ties by the upper-case text of `id`.
bool taskOrderLess(const QMQueuedTask& a, const QMQueuedTask& b);

} // namespace qm
