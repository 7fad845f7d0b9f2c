// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackChannel.h"
#include "health/FeedbackEvent.h"
#include "health/FeedbackMetadata.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

namespace qm {

// An automatic report: events of one channel (this system sends one per report).
struct FeedbackEventBatch {
    QUuid batchId;
    QUuid installationId;
    // The revision of the consent the events were recorded under; read back as stored.
    QString consentRevision;
    FeedbackChannel channel = FeedbackChannel::diagnostics;
    FeedbackMetadata metadata;
    QList<FeedbackEvent> events;

    // The current consent revision, valid metadata, 1 to 20 events valid for the channel.
    bool isValid() const;

    QJsonObject toJson() const;
    // Throws json::JsonError; "action" and "schemaVersion" in the input are ignored.
    static FeedbackEventBatch fromJson(const QJsonObject& object);

    bool operator==(const FeedbackEventBatch&) const = default;
};

} // namespace qm
