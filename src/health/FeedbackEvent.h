// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackContext.h"
#include "core/FeedbackErrorCode.h"
#include "health/FeedbackChannel.h"
#include "health/FeedbackEventName.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// One usage or technical-error event of an automatic report, or one of the
// recent technical errors a ticket may attach.
struct FeedbackEvent {
    QUuid id;
    QDateTime occurredAt;
    FeedbackEventName name = FeedbackEventName::operationFailed;
    FeedbackContext context = FeedbackContext::general;
    std::optional<FeedbackErrorCode> code;   // diagnostics events only
    std::optional<qint64> durationMs;        // 0 to 86,400,000
    std::optional<QString> fingerprint;      // 64 lower-case hex digits, crash reports only

    static constexpr qint64 maxDurationMs = 86'400'000;
    static constexpr int maxEventsPerList = 20;

    // The rules for a whole list of events in one channel: at most 20, no
    // repeated id, every name of that channel, a valid time, no code or
    // fingerprint in the usage channel, a duration in range, a fingerprint only
    // on a crash report and of the right shape. An empty list passes.
    static bool isValid(const QList<FeedbackEvent>& events, FeedbackChannel channel);

    QJsonObject toJson() const;
    // Throws json::JsonError.
    static FeedbackEvent fromJson(const QJsonObject& object);
    static QList<FeedbackEvent> listFromJson(const QJsonArray& array);
    static QJsonArray listToJson(const QList<FeedbackEvent>& events);

    bool operator==(const FeedbackEvent&) const = default;
};

// Whether `text` is 64 lower-case hexadecimal digits.
bool isFingerprintText(const QString& text);

} // namespace qm
