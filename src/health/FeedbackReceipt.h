// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackContext.h"
#include "health/FeedbackChannel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// The record of one confirmed delivery.
struct FeedbackReceipt {
    QUuid id;               // the delivered payload's id
    QDateTime receivedAt;
    QString receiptID;      // what the endpoint granted
    bool isTicket = false;
    FeedbackContext context = FeedbackContext::general;
    std::optional<FeedbackChannel> channel; // reports only

    QJsonObject toJson() const;
    // Throws json::JsonError.
    static FeedbackReceipt fromJson(const QJsonObject& object);

    bool operator==(const FeedbackReceipt&) const = default;
};

} // namespace qm
