// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The help and feedback window, as the application menu reaches it. Main thread only.
class HelpWindowControl : public FeatureRole {
public:
    virtual void open() = 0;
};

} // namespace qm
