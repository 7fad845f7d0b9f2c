// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The crash reporter, as the application object and the start-up steps reach it.
class CrashReporting : public FeatureRole {
public:
    // Installs the crash handler; installing again does nothing.
    virtual void install() = 0;
};

} // namespace qm
