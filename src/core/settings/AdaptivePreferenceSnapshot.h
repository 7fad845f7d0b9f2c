// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"

#include <QString>

namespace qm {

// The three preferred-model settings and the roles the user chose by hand.
struct AdaptivePreferenceSnapshot {
    QString preferredASRModelID;
    QString preferredLLMModelID;
    QString preferredTTSModelID;
    AdaptiveModelRoles manualOverrideRoles;

    QString modelID(AdaptiveModelRole role) const;
    void setModelID(AdaptiveModelRole role, const QString& id);

    bool operator==(const AdaptivePreferenceSnapshot&) const = default;
};

} // namespace qm
