// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"
#include "core/settings/AdaptivePreferenceSnapshot.h"

namespace qm {

// What applying an adaptive plan changed: the preferences before and after,
// and the roles whose model differs between them.
struct AdaptivePreferenceApplyResult {
    AdaptivePreferenceSnapshot before;
    AdaptivePreferenceSnapshot after;
    AdaptiveModelRoles changedRoles;

    bool operator==(const AdaptivePreferenceApplyResult&) const = default;
};

} // namespace qm
