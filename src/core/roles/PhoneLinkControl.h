// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The phone companion link, as the start-up steps reach it.
class PhoneLinkControl : public FeatureRole {
public:
    // Starts the link; it checks its own setting and does nothing when that is off.
    virtual void start() = 0;
};

} // namespace qm
