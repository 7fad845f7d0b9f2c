// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackDeliveryProblem.h"
#include "health/FeedbackPayload.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace qm {

// One payload waiting in the send queue, with its delivery bookkeeping.
struct FeedbackQueueItem {
    FeedbackPayload payload;
    QDateTime createdAt;
    qint64 attempts = 0;
    QDateTime nextAttemptAt;
    std::optional<FeedbackDeliveryProblem> failure;
    bool stopped = false;

    // A new item, due at once.
    static FeedbackQueueItem fresh(FeedbackPayload payload, const QDateTime& now);

    QUuid id() const { return payload.id(); }

    QJsonObject toJson() const;
    // Throws json::JsonError.
    static FeedbackQueueItem fromJson(const QJsonObject& object);

    bool operator==(const FeedbackQueueItem&) const = default;
};

} // namespace qm
