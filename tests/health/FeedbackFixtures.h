// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackPayload.h"

#include <QDateTime>
#include <QUuid>

namespace qm::test {

inline FeedbackMetadata validMetadata()
{
    return {QStringLiteral("1.4.2"), QStringLiteral("412"), QStringLiteral("linux"), QStringLiteral("12"),
            QStringLiteral("x86_64"), QStringLiteral("en"), 16};
}

inline QDateTime fixtureTime()
{
    return QDateTime(QDate(2026, 10, 1), QTime(12, 0, 0), Qt::UTC);
}

inline FeedbackTicket validTicket(const QString& message = QStringLiteral("The export stopped halfway."))
{
    FeedbackTicket ticket;
    ticket.id = QUuid::createUuid();
    ticket.installationId = QUuid::createUuid();
    ticket.kind = FeedbackKind::problem;
    ticket.message = message;
    ticket.context = FeedbackContext::dictation;
    ticket.metadata = validMetadata();
    return ticket;
}

inline FeedbackEvent failureEvent(const QDateTime& at = fixtureTime())
{
    FeedbackEvent event;
    event.id = QUuid::createUuid();
    event.occurredAt = at;
    event.name = FeedbackEventName::operationFailed;
    event.context = FeedbackContext::translation;
    event.code = FeedbackErrorCode::timeout;
    return event;
}

inline FeedbackEvent usageEvent(const QDateTime& at = fixtureTime())
{
    FeedbackEvent event;
    event.id = QUuid::createUuid();
    event.occurredAt = at;
    event.name = FeedbackEventName::appStarted;
    event.context = FeedbackContext::general;
    return event;
}

inline FeedbackEventBatch batchOf(const FeedbackEvent& event)
{
    FeedbackEventBatch batch;
    batch.batchId = QUuid::createUuid();
    batch.installationId = QUuid::createUuid();
    batch.consentRevision = QString::fromLatin1(feedbackConsentRevision);
    batch.channel = channelOf(event.name);
    batch.metadata = validMetadata();
    batch.events = {event};
    return batch;
}

} // namespace qm::test
