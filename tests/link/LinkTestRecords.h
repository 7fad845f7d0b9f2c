// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/QMQueuedTask.h"

#include <QUuid>

namespace qm::test {

// A sound payload of an answer task.
inline QMTaskPayload samplePayload(const QString& prompt = QStringLiteral("What is the capital of Spain?"))
{
    QMTaskPayload payload;
    payload.operation = QMTaskPayload::Operation::answer;
    payload.title = QStringLiteral("Capital");
    payload.prompt = prompt;
    return payload;
}

// A fresh task as the phone submits it: waiting, revision 0.
inline QMQueuedTask waitingTask(const QUuid& pairing, double created = 1000,
                                const QString& prompt = QStringLiteral("What is the capital of Spain?"))
{
    QMQueuedTask task;
    task.id = QUuid::createUuid();
    task.pairingID = pairing;
    task.created = created;
    task.payload = samplePayload(prompt);
    return task;
}

} // namespace qm::test
