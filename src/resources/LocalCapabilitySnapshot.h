// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalCapability.h"
#include "resources/LocalCapabilityPhase.h"

#include <QJsonObject>

namespace qm {

// One capability's summary, as the activity panel shows it.
struct LocalCapabilitySnapshot {
    LocalCapability capability = LocalCapability::speech;
    LocalCapabilityPhase phase = LocalCapabilityPhase::notReady;
    qint64 residentWorkerCount = 0;
    qint64 activeWorkerCount = 0;

    friend bool operator==(const LocalCapabilitySnapshot&, const LocalCapabilitySnapshot&) = default;

    QJsonObject toJson() const;
    static LocalCapabilitySnapshot fromJson(const QJsonObject& object);
};

} // namespace qm
