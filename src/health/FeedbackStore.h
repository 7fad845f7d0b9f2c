// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackEvent.h"
#include "health/FeedbackQueueItem.h"
#include "health/FeedbackReceipt.h"

#include <QJsonObject>
#include <QList>

namespace qm {

// The three lists of the feedback queue file: the send queue (oldest first),
// the receipts (by time received) and the recent technical errors.
struct FeedbackStore {
    QList<FeedbackQueueItem> queue;
    QList<FeedbackReceipt> history;
    QList<FeedbackEvent> recentDiagnostics;

    QJsonObject toJson() const;
    // Throws json::JsonError when a list is missing, or when any value does
    // not decode and `skipped` is null; with `skipped`, such a value is left
    // out and counted there, and the other records are kept.
    static FeedbackStore fromJson(const QJsonObject& object, int* skipped = nullptr);
};

} // namespace qm
