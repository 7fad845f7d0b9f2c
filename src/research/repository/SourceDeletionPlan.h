// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// The plan of one source deletion, written first into its transaction
// folder: which source goes, and the file name of the saved original the
// transaction moves when there is one.
struct SourceDeletionPlan {
    QUuid sourceID;
    std::optional<QString> originalFileName;

    // "originalFileName" is left out when absent.
    QJsonObject toJson() const;
    // Throws json::JsonError for a missing or malformed "sourceID".
    static SourceDeletionPlan fromJson(const QJsonObject& object);
    bool operator==(const SourceDeletionPlan&) const = default;
};

} // namespace qm
