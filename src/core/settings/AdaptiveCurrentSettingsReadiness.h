// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"

#include <QStringList>

namespace qm {

// Which roles the current engine settings cannot serve on this machine, with
// one message per such role in the order speech recognition, language model,
// voice.
struct AdaptiveCurrentSettingsReadiness {
    AdaptiveModelRoles unavailableRoles;
    QStringList messages;

    bool operator==(const AdaptiveCurrentSettingsReadiness&) const = default;
};

} // namespace qm
