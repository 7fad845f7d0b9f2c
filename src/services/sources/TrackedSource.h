// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// One link the user wants as text, with its transcript once it is made.
struct TrackedSource {
    enum class Status { pending, fetching, transcribing, ready, failed };

    QUuid id;
    QString url;
    QString title;
    QString transcript;
    QDateTime addedAt;
    Status status = Status::pending;
    QString sourceLabel;
    std::optional<QString> lastError;

    // The record as "sources.json" keeps it, keys in this order.
    json::OrderedObject toJson() const;
    // Every key but "lastError" is required; throws json::JsonError.
    static TrackedSource fromJson(const QJsonValue& value);

    static QString statusText(Status status);
    static std::optional<Status> statusFrom(const QString& text);

    friend bool operator==(const TrackedSource&, const TrackedSource&) = default;
};

} // namespace qm
